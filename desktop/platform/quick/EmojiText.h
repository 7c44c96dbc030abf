#pragma once
// Rich text for QML whose emoji keep their colours next to the label font.
//
//   Text { textFormat: Text.RichText; text: EmojiText.richText(model.text) }

#include <QObject>
#include <QQmlEngine>

namespace platform {

class EmojiText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE QString richText(const QString& text) const;
    Q_INVOKABLE bool hasEmoji(const QString& text) const;
};

} // namespace platform
