#pragma once
// Drives modal dialogs from inside their exec() loop: a test arms OnNextModal before the call
// that opens the dialog, and the step runs once the dialog is shown.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace iw::test {

/// Runs `step` on the next modal dialog other than `notThis` as soon as it is shown. Gives up
/// (failing the test) when none appears within about two seconds.
inline void OnNextModal(std::function<void(QWidget*)> step, QWidget* notThis = nullptr)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, step = std::move(step), notThis, tries] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal != notThis && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            step(modal);
            return;
        }
        if (++*tries > 400) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal dialog was shown";
        }
    });
    timer->start();
}

/// The child of `parent` with the object name `name` (a control number); throws (failing the
/// test) when there is none.
template <typename T>
T* Control(const QWidget* parent, const char* name)
{
    T* control = parent->findChild<T*>(QString::fromLatin1(name));
    if (control == nullptr) {
        throw std::runtime_error(std::string("no control ") + name);
    }
    return control;
}

} // namespace iw::test
