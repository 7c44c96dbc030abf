#pragma once
// Modal alerts and action sheets, answered by button index.
//
//   auto* alert = new AlertView("", "Please type some text", nullptr, "OK", {}, parent);
//   presenter.show(alert);
//
// The cancel button is index 0 of an alert, the others follow from 1 in the
// order given. In an action sheet the other buttons come first, from 0, and
// the cancel button follows them. Escape presses the cancel button; Enter
// presses an alert's default button, while an action sheet has none (its
// entries are choices of equal weight). With a delegate, the answer reaches
// `alertViewClickedButtonAtIndex` / `actionSheetClickedButtonAtIndex`.

#include <QObject>
#include <QStringList>

#include <optional>

namespace platform {

class AlertView;
class ActionSheet;

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(AlertView* alert, int index) = 0;
};

class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheetClickedButtonAtIndex(ActionSheet* sheet, int index) = 0;
};

class AlertView : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool hasTitle READ hasTitle CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QStringList buttonTitles READ buttonTitles CONSTANT)
    Q_PROPERTY(int defaultButtonIndex READ defaultButtonIndex CONSTANT)
public:
    // `title` absent means no title at all (not even an empty one).
    AlertView(std::optional<QString> title, QString message, AlertViewDelegate* delegate,
              QString cancelButtonTitle, QStringList otherButtonTitles, QObject* parent = nullptr);

    QString title() const { return title_.value_or(QString()); }
    bool hasTitle() const { return title_.has_value(); }
    QString message() const { return message_; }
    // Cancel first (index 0), then the others.
    QStringList buttonTitles() const;
    QString cancelButtonTitle() const { return cancel_; }
    QStringList otherButtonTitles() const { return others_; }
    // The first of the other buttons, the alert's action; the cancel button
    // when it stands alone.
    int defaultButtonIndex() const { return others_.isEmpty() ? 0 : 1; }
    AlertViewDelegate* delegate() const { return delegate_; }
    void setDelegate(AlertViewDelegate* d) { delegate_ = d; }

    // The user pressed button `index`: tells the delegate and closes the alert.
    Q_INVOKABLE void clickButton(int index);

signals:
    void dismissed();

private:
    std::optional<QString> title_;
    QString message_;
    AlertViewDelegate* delegate_;
    QString cancel_;
    QStringList others_;
    bool answered_ = false;
};

class ActionSheet : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QStringList buttonTitles READ buttonTitles CONSTANT)
    Q_PROPERTY(int cancelButtonIndex READ cancelButtonIndex CONSTANT)
    Q_PROPERTY(int defaultButtonIndex READ defaultButtonIndex CONSTANT)
public:
    ActionSheet(QString title, ActionSheetDelegate* delegate, QString cancelButtonTitle,
                QStringList otherButtonTitles, QObject* parent = nullptr);

    QString title() const { return title_; }
    // The other buttons from 0 in order, then the cancel button.
    QStringList buttonTitles() const;
    int cancelButtonIndex() const { return int(others_.size()); }
    // None: Enter picks no entry of a menu.
    int defaultButtonIndex() const { return -1; }
    ActionSheetDelegate* delegate() const { return delegate_; }

    Q_INVOKABLE void clickButton(int index);

signals:
    void dismissed();

private:
    QString title_;
    ActionSheetDelegate* delegate_;
    QString cancel_;
    QStringList others_;
    bool answered_ = false;
};

// Shows alerts and action sheets; the desktop shows modal dialogs in the
// window, tests record them and answer as they please. The presenter takes
// ownership of what it shows and deletes it after the answer.
class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;
    virtual void show(AlertView* alert) = 0;
    virtual void show(ActionSheet* sheet) = 0;
};

} // namespace platform
