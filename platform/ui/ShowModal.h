#pragma once
#include <functional>

class QDialog;

// Shows a dialog modally and gives its result. A driver installed by a test
// works the shown dialog in place of the modal loop; an empty driver restores
// the loop.
int showModal(QDialog &dialog);
using ModalDriver = std::function<void(QDialog &dialog)>;
void setModalDriver(ModalDriver driver);
