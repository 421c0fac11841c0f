/*
 * Wraps Qt's central event delivery, so one try block covers handlers for every receiver on the
 * GUI thread.
 */
#include "app/TApplication.h"

#include <QMessageBox>

#include <exception>

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        QMessageBox::critical(nullptr, applicationDisplayName(), QString::fromLocal8Bit(e.what()));
    } catch (...) {
        QMessageBox::critical(nullptr, applicationDisplayName(), QString());
    }
    // Reached only after an exception: the event is reported as not handled.
    return false;
}
