#pragma once

class QDialog;
class QPushButton;
class QWidget;

// The layout the pick dialogs share: a borderless dialog of a given client
// size, the pick control filling it and a bottom row of 确定 and 取消.
struct PickButtons {
    QPushButton *Button1;
    QPushButton *Button2;
};
PickButtons layoutpick(QDialog *dialog, QWidget *client, int width, int height);
