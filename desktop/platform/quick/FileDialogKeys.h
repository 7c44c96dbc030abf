#pragma once
// The keyboard in Qt Quick's own file dialog, as in any dialog of ours:
// while it is open, the name field has the focus from the start (typing
// names the file), and Enter in the name field or on a focused button
// presses what Space or a click presses: Save from the field.
//
//   FileDialog { id: saveDialog; acceptLabel: "Save" }
//   FileDialogKeys {
//       window: sheet.Window.window
//       open: saveDialog.visible
//       acceptLabel: saveDialog.acceptLabel
//   }
//
// The dialog's items are Qt's; they are found by what they are: the field
// named "fileNameTextField" and the button titled `acceptLabel` in the
// window's popups.

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace platform {

class FileDialogKeys : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(bool open READ isOpen WRITE setOpen NOTIFY openChanged)
    Q_PROPERTY(QString acceptLabel READ acceptLabel WRITE setAcceptLabel NOTIFY acceptLabelChanged)
public:
    using QObject::QObject;
    ~FileDialogKeys() override;

    QQuickWindow* window() const { return window_; }
    void setWindow(QQuickWindow* window);
    bool isOpen() const { return open_; }
    void setOpen(bool open);
    QString acceptLabel() const { return acceptLabel_; }
    void setAcceptLabel(const QString& label);

signals:
    void windowChanged();
    void openChanged();
    void acceptLabelChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The dialog's name field and its accept button, or null.
    QQuickItem* nameField() const;
    QQuickItem* acceptButton() const;
    void focusNameField();

    QPointer<QQuickWindow> window_;
    bool open_ = false;
    QString acceptLabel_;
};

} // namespace platform
