#pragma once
// A label: one line of text in a font and a colour.
//
//   label->setFont("Verdana", 40);
//   label->setText("Hi");
//   label->sizeToFit();   // natural size of the text, origin kept

#include "View.h"

namespace platform {

class Label : public View {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool hasText READ hasText NOTIFY textChanged)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY textColorChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily NOTIFY fontChanged)
    Q_PROPERTY(double fontSize READ fontSize NOTIFY fontChanged)
    Q_PROPERTY(int numberOfLines READ numberOfLines WRITE setNumberOfLines NOTIFY layoutChanged)
    Q_PROPERTY(int lineBreakMode READ lineBreakMode WRITE setLineBreakMode NOTIFY layoutChanged)
    Q_PROPERTY(int textAlignment READ textAlignment WRITE setTextAlignment NOTIFY layoutChanged)
public:
    using View::View;
    QString kind() const override { return QStringLiteral("Label"); }

    // The text; a label that was never given one has no text (`hasText` false).
    QString text() const { return text_; }
    bool hasText() const { return hasText_; }
    void setText(const QString& text);
    void clearText();

    QColor textColor() const { return textColor_; }
    void setTextColor(const QColor& color);
    QString fontFamily() const { return family_; }
    double fontSize() const { return fontSize_; }
    void setFont(const QString& family, double size);

    int numberOfLines() const { return lines_; }
    void setNumberOfLines(int n);
    int lineBreakMode() const { return lineBreak_; }
    void setLineBreakMode(int mode);
    // 0 left, 1 centre, 2 right.
    int textAlignment() const { return alignment_; }
    void setTextAlignment(int alignment);

    void sizeToFit() override;

signals:
    void textChanged();
    void textColorChanged();
    void fontChanged();
    void layoutChanged();

private:
    QString text_;
    bool hasText_ = false;
    QColor textColor_ = Qt::black;
    QString family_ = QStringLiteral("Verdana");
    double fontSize_ = 17;
    int lines_ = 1;
    int lineBreak_ = 4;
    int alignment_ = 0;
};

} // namespace platform
