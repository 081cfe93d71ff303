#pragma once

#include "ZRFileCard.h"

#include <QVariantList>

// A card of the XML exchange document. Its properties mcanswer and inputitems expose
// the card's multiple-choice options (ZRXML_MCAnswer pointers) and cloze input items
// (ZRXML_AnswerInputItem pointers), with the list contract of ZRXML_Lesson.
//
// The card's own lists do not own their entries; an exchange card owns every option and
// input item that it makes and every one without a parent that is written into it (it
// becomes their parent), so deleting the card frees them. An entry that has a parent
// elsewhere stays that parent's.
class ZRXML_FileCard : public ZRFileCard
{
    Q_OBJECT
    Q_PROPERTY(QVariantList mcanswer READ optionList WRITE appendOptions)
    Q_PROPERTY(QVariantList inputitems READ inputItemList WRITE appendInputItems)

public:
    ZRXML_FileCard();
    // The card's properties, its card type number exactly (a vocabulary card stays type
    // 3), its texts in their held form (never through the converting properties) and
    // exchange copies of its options and input items in list order.
    explicit ZRXML_FileCard(const ZRFileCard& source);
    ~ZRXML_FileCard() override;

    QVariantList optionList();
    void appendOptions(const QVariantList& options);
    QVariantList inputItemList();
    void appendInputItems(const QVariantList& items);
};
