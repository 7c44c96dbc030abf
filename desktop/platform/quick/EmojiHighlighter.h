#pragma once
// Gives the emoji runs of an editable text the colour emoji font, by the
// rule the labels draw with (see TextMeasure.h), while the text itself stays
// plain: what the user types is what the field holds.
//
//   TextEdit { id: edit; textFormat: TextEdit.PlainText }
//   EmojiHighlighter { document: edit.textDocument }

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickTextDocument>
#include <QSyntaxHighlighter>

namespace platform {

class EmojiHighlighter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument* document READ document WRITE setDocument NOTIFY documentChanged)
public:
    using QObject::QObject;

    QQuickTextDocument* document() const { return document_; }
    void setDocument(QQuickTextDocument* document);

signals:
    void documentChanged();

private:
    class Highlighter;
    QPointer<QQuickTextDocument> document_;
    QPointer<QSyntaxHighlighter> highlighter_;
};

} // namespace platform
