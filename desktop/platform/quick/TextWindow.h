#pragma once
// The part of a long one-line label text that can be seen, for the Text
// item it sits in: whole pieces of the line (MeasuredText) around what the
// nearest clipping ancestor shows, and how far right of the item to draw
// them so every glyph lands where the full text has it.
//
//   Text {
//       text: win.shownText
//       textFormat: win.richText ? Text.RichText : Text.PlainText
//       transform: Translate { x: win.offset }
//       TextWindow { id: win; text: model.text; fontFamily: ...; fontSize: ...; position: model.x }
//   }
//
// Why: Qt keeps no glyph cache for the colour emoji font, so a Text item
// decodes one bitmap per emoji each time it lays its text out; with a few
// thousand emoji every layout stalled the window for seconds. Only a text
// with emoji is cut (plain text is quick as it is). The part is laid out
// with the line's first emoji and its other characters beside it, outside
// what can be seen, so its line has the full line's height and baseline.
// Texts with right-to-left letters, and texts that fit, are shown whole.

#include "platform/MeasuredText.h"

#include <QQuickItem>

#include <memory>

namespace platform {

class TextWindow : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY inputChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily WRITE setFontFamily NOTIFY inputChanged)
    Q_PROPERTY(double fontSize READ fontSize WRITE setFontSize NOTIFY inputChanged)
    // Any change means the text may have moved: look again at what is seen.
    Q_PROPERTY(double position READ position WRITE setPosition NOTIFY inputChanged)
    // How far past both sides of what is seen the part reaches, so a moving
    // text is cut again only now and then; a text that stays put needs none.
    Q_PROPERTY(double margin READ margin WRITE setMargin NOTIFY inputChanged)
    Q_PROPERTY(QString shownText READ shownText NOTIFY shownChanged)
    Q_PROPERTY(bool richText READ richText NOTIFY shownChanged)
    Q_PROPERTY(double offset READ offset NOTIFY shownChanged)
    // Whether only a part is shown (for tests).
    Q_PROPERTY(bool cut READ cut NOTIFY shownChanged)
public:
    explicit TextWindow(QQuickItem* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    QString fontFamily() const { return family_; }
    void setFontFamily(const QString& family);
    double fontSize() const { return size_; }
    void setFontSize(double size);
    double position() const { return position_; }
    void setPosition(double position);
    double margin() const { return margin_; }
    void setMargin(double margin);

    QString shownText() const { return shown_; }
    bool richText() const { return rich_; }
    double offset() const { return offset_; }
    bool cut() const { return cut_; }

signals:
    void inputChanged();
    void shownChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    // What of the text (in its own coordinates) can be seen now.
    QPair<double, double> visibleRange() const;
    // Keeps the shown part when it still covers what is seen.
    void update(bool textChanged);
    void show(const QString& shown, bool rich, double offset, bool cut);

    QString text_;
    QString family_ = QStringLiteral("Verdana");
    double size_ = 17;
    double position_ = 0;
    double margin_ = 256; // a preview moves a few points a tick

    bool emoji_ = false; // whether the text has emoji: only then is it cut
    std::shared_ptr<const MeasuredText> line_;
    MeasuredText::Span span_;
    QString shown_;
    bool rich_ = false;
    double offset_ = 0;
    bool cut_ = false;
};

} // namespace platform
