/*
 * Keeps one application-wide flag, set by a key press and cleared by a mouse, touch or tablet
 * press, noted by an event filter before the receiver gets the event. InputMode objects hold no
 * state: they read that flag and pass its change signal on.
 */
#include "InputMode.h"

#include <QCoreApplication>
#include <QEvent>

namespace platform {

namespace {

class InputWatch : public QObject {
    Q_OBJECT
public:
    InputWatch()
    {
        // The application object has to exist at first use: the watch is made once, and without
        // the filter its flag would stay false.
        if (QCoreApplication* app = QCoreApplication::instance())
            app->installEventFilter(this);
    }
    bool keyboard = false;

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            set(true);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            set(false);
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void set(bool value)
    {
        if (keyboard == value)
            return;
        keyboard = value;
        emit changed();
    }
};

InputWatch& watch()
{
    // Lives as long as the application: it filters the application's events.
    static InputWatch* const instance = new InputWatch;
    return *instance;
}

} // namespace

InputMode::InputMode(QObject* parent) : QObject(parent)
{
    connect(&watch(), &InputWatch::changed, this, &InputMode::keyboardChanged);
}

bool InputMode::keyboardWasLast()
{
    return watch().keyboard;
}

} // namespace platform

#include "InputMode.moc"
