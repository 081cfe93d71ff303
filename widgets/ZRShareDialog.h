#pragma once

#include "ZRTranslucentDialog.h"

class QLabel;

// A single message, shown as a notice while the program waits for the cloud
// service; without buttons only the title and the message remain.
class ZRShareDialog : public ZRTranslucentDialog
{
    Q_OBJECT
public:
    explicit ZRShareDialog(QWidget* parent = nullptr);

    void setText(const QString& text);
    void setButtonsVisible(bool visible);

private:
    QLabel* m_pMessageLabel = nullptr;
};
