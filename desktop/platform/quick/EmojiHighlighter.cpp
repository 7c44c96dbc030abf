/*
 * Sets the colour emoji family on the runs emojiRuns() finds, block by block as the document
 * changes; the formats go to the layout, not the text.
 */
#include "EmojiHighlighter.h"

#include "platform/TextMeasure.h"

#include <QTextCharFormat>

namespace platform {

class EmojiHighlighter::Highlighter : public QSyntaxHighlighter {
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    void highlightBlock(const QString& text) override
    {
        QTextCharFormat emoji;
        emoji.setFontFamilies({kColourEmojiFamily});
        for (const auto& [start, length] : emojiRuns(text))
            setFormat(start, length, emoji);
    }
};

void EmojiHighlighter::setDocument(QQuickTextDocument* document)
{
    if (document == document_)
        return;
    // The old document must lose its highlighter here; if it died first, the QPointer is already
    // null.
    delete highlighter_;
    document_ = document;
    // The highlighter belongs to the document, so it goes when the text does.
    if (document && document->textDocument())
        highlighter_ = new Highlighter(document->textDocument());
    emit documentChanged();
}

} // namespace platform
