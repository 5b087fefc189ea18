/*
 * Keeps one process-wide driver and either runs the dialog's own modal loop or shows the dialog
 * and hands it to the driver.
 */
#include "ShowModal.h"

#include <QDialog>

namespace {
ModalDriver &driver() {
    static ModalDriver current;
    return current;
}
}

void setModalDriver(ModalDriver driver_) { driver() = std::move(driver_); }

int showModal(QDialog &dialog) {
    if (!driver()) return dialog.exec();
    // Starting from Rejected means a driver that neither accepts nor rejects reports a cancel.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    driver()(dialog);
    dialog.hide();
    return dialog.result();
}
