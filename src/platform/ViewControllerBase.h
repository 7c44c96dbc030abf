#pragma once
// A screen's controller: its appearance callbacks and modal presentation.
//
//   main->presentViewController(info, true);   // main gets viewWillDisappear, viewDidDisappear
//   main->dismissViewControllerAnimated(true); // main gets viewWillAppear
//
// What is presented is shown by the screen through the ScreenStack, which the
// desktop window and the tests both watch.

#include <QObject>
#include <QString>

namespace platform {

class ScreenStack;

class ViewControllerBase : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString screenName READ screenName CONSTANT)
public:
    explicit ViewControllerBase(ScreenStack& stack, QObject* parent = nullptr);
    ~ViewControllerBase() override;

    // The name the screen knows this controller by ("Main", "FlipSide", "MailComposer", ...).
    virtual QString screenName() const = 0;

    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { Q_UNUSED(animated); }
    virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated); }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated); }
    // After the screen's views were laid out again for new screen bounds
    // (a resized window, display mode covering the screen and back).
    virtual void viewDidLayoutSubviews() {}

    // Shows `controller` over this one until it is dismissed; takes ownership.
    void presentViewController(ViewControllerBase* controller, bool animated);
    // Dismisses the controller this one presented (or this one, if it is presented).
    void dismissViewControllerAnimated(bool animated);
    ViewControllerBase* presentedViewController() const { return presented_; }
    ViewControllerBase* presentingViewController() const { return presenting_; }

    ScreenStack& screenStack() { return stack_; }

private:
    friend class ScreenStack;
    ScreenStack& stack_;
    ViewControllerBase* presented_ = nullptr;
    ViewControllerBase* presenting_ = nullptr;
};

// The stack of screens shown in the window, root first.
class ScreenStack : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* top READ topObject NOTIFY changed)
    Q_PROPERTY(QList<QObject*> screens READ screenObjects NOTIFY changed)
public:
    using QObject::QObject;

    void setRoot(ViewControllerBase* root);
    ViewControllerBase* root() const { return screens_.isEmpty() ? nullptr : screens_.first(); }
    ViewControllerBase* top() const { return screens_.isEmpty() ? nullptr : screens_.last(); }
    QObject* topObject() const { return top(); }
    QList<QObject*> screenObjects() const;

    void present(ViewControllerBase* presenter, ViewControllerBase* controller, bool animated);
    void dismiss(ViewControllerBase* presenter, bool animated);

signals:
    void changed();

private:
    QList<ViewControllerBase*> screens_;
};

} // namespace platform
