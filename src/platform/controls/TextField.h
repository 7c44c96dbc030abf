#pragma once
// A one-line text field with a delegate that hears when editing begins and
// when the Return key is pressed. Its text is empty, never absent.

#include "Control.h"

namespace platform {

class TextField;

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual void textFieldDidBeginEditing(TextField* field) = 0;
    virtual bool textFieldShouldReturn(TextField* field) = 0;
};

class TextField : public Control {
    Q_OBJECT
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(QString placeholder READ placeholder WRITE setPlaceholder NOTIFY lookChanged)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY lookChanged)
    Q_PROPERTY(int keyboardAppearance READ keyboardAppearance WRITE setKeyboardAppearance NOTIFY lookChanged)
    Q_PROPERTY(int autocapitalizationType READ autocapitalizationType WRITE setAutocapitalizationType NOTIFY lookChanged)
    Q_PROPERTY(int returnKeyType READ returnKeyType WRITE setReturnKeyType NOTIFY lookChanged)
    Q_PROPERTY(bool editing READ isEditing NOTIFY editingChanged)
public:
    using Control::Control;
    QString kind() const override { return QStringLiteral("TextField"); }

    QString text() const { return text_; }
    void setText(const QString& text);
    QString placeholder() const { return placeholder_; }
    void setPlaceholder(const QString& p);
    QColor textColor() const { return textColor_; }
    void setTextColor(const QColor& c);
    int keyboardAppearance() const { return keyboard_; }
    void setKeyboardAppearance(int a);
    int autocapitalizationType() const { return autocap_; }
    void setAutocapitalizationType(int t);
    int returnKeyType() const { return returnKey_; }
    void setReturnKeyType(int t);

    void setDelegate(TextFieldDelegate* delegate) { delegate_ = delegate; }
    TextFieldDelegate* delegate() const { return delegate_; }

    bool isEditing() const { return editing_; }
    // Gives up the keyboard; ends editing without telling the delegate.
    void resignFirstResponder();
    void endEditing(bool force) override;

    // The user's gestures, forwarded by the screen.
    Q_INVOKABLE void userBeginEditing();
    Q_INVOKABLE void userEditText(const QString& text);
    Q_INVOKABLE void userPressReturn();

signals:
    void textChanged();
    void lookChanged();
    void editingChanged();

private:
    QString text_;
    QString placeholder_;
    QColor textColor_ = Qt::black;
    int keyboard_ = 0;
    int autocap_ = 0;
    int returnKey_ = 0;
    bool editing_ = false;
    TextFieldDelegate* delegate_ = nullptr;
};

} // namespace platform
