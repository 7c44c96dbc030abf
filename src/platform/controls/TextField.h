#pragma once
// A one-line text field with a delegate that hears when editing begins, when
// the Return key is pressed and when the user cancels the editing (Escape on
// the desktop). Its text is empty, never absent.

#include "Control.h"

namespace platform {

class TextField;

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual void textFieldDidBeginEditing(TextField* field) = 0;
    virtual bool textFieldShouldReturn(TextField* field) = 0;
    // The user cancelled: editing has ended (if it was on) and nothing typed
    // since it began is to be kept. A delegate without a screen of its own
    // to restore has nothing to do.
    virtual void textFieldDidCancelEditing(TextField*) {}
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
    Q_PROPERTY(int maximumLength READ maximumLength NOTIFY lookChanged)
    // Set when the last text given was cut to the maximum length, until a
    // text that fits is given: the screen shows it to the user.
    Q_PROPERTY(QString lengthNotice READ lengthNotice NOTIFY lengthNoticeChanged)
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

    // The most UTF-16 code units the field holds (0: no bound). A longer
    // text, typed, pasted or set from code, is cut there (never inside a
    // surrogate pair), and `lengthNotice` says so.
    int maximumLength() const { return maximumLength_; }
    void setMaximumLength(int units);
    QString lengthNotice() const { return lengthNotice_; }

    bool isEditing() const { return editing_; }
    // Gives up the keyboard; ends editing without telling the delegate.
    void resignFirstResponder();
    void endEditing(bool force) override;

    // The user's gestures, forwarded by the screen.
    Q_INVOKABLE void userBeginEditing();
    // The text as the user left it; a line break in it becomes a space.
    Q_INVOKABLE void userEditText(const QString& text);
    Q_INVOKABLE void userPressReturn();
    // Ends any editing and tells the delegate. Sent also when editing has
    // already stopped, so the delegate can leave a layout editing left behind.
    Q_INVOKABLE void userCancelEditing();

signals:
    void textChanged();
    void lookChanged();
    void editingChanged();
    void lengthNoticeChanged();

private:
    QString text_;
    QString placeholder_;
    QColor textColor_ = Qt::black;
    int keyboard_ = 0;
    int autocap_ = 0;
    int returnKey_ = 0;
    bool editing_ = false;
    int maximumLength_ = 0;
    QString lengthNotice_;
    TextFieldDelegate* delegate_ = nullptr;
};

} // namespace platform
