#pragma once
// Whether the keyboard was the last input: a key was pressed after the last
// mouse, touch or tablet press in the application. Focus rings follow it, so
// a ring shows wherever the focus is while the keyboard is in use (after a
// screen closes and the focus comes back, say), and hides at a click.
//
//   FocusFrame { shown: control.activeFocus && InputMode.keyboard }
//   if (InputMode::keyboardWasLast()) ...   // from C++
//
// One watch for the whole application (an event filter on it), made on
// first use.

#include <QObject>
#include <QQmlEngine>

namespace platform {

class InputMode : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool keyboard READ keyboard NOTIFY keyboardChanged)
public:
    explicit InputMode(QObject* parent = nullptr);

    bool keyboard() const { return keyboardWasLast(); }
    static bool keyboardWasLast();

signals:
    void keyboardChanged();
};

} // namespace platform
