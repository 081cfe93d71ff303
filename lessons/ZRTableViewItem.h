#pragma once

#include <QObject>
#include <QPointer>

class ZRFileCard;

// One row of the card table: the card it stands for (not owned). A row inserted
// empty gets its card later. The card pointer is guarded: a card deleted behind the
// table's back leaves the row without a card instead of a dangling pointer.
class ZRTableViewItem : public QObject
{
    Q_OBJECT
public:
    explicit ZRTableViewItem(ZRFileCard* card = nullptr, QObject* parent = nullptr);

    ZRFileCard* fileCard() const;
    void setFileCard(ZRFileCard* card);

private:
    QPointer<ZRFileCard> m_pFileCard;
};
