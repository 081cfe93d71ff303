#pragma once

#include "ZRLanguageList.h"

#include <QStringListModel>

// The language choice of the login window and of the language dialog: one row per
// program language, in the language list's key order ("DE", "EN", "PT"). The string
// list holds the codes (callers find a code's row in stringList and map a shown name
// back through ZRLanguageList); a row shows the language's own name and its flag,
// ":/images/recources/img/lang/<code in lower case>.jpg". Qt::EditRole and the other
// roles give nothing.
class ZRProgramLanguagesModel : public QStringListModel
{
    Q_OBJECT
public:
    explicit ZRProgramLanguagesModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    ZRLanguageList m_languages;
};
