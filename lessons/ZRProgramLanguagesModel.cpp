#include "ZRProgramLanguagesModel.h"

#include "ZRSettingsService.h"

#include <QFile>
#include <QIcon>

namespace {
QString flagPath(const QString& name)
{
    return QStringLiteral(":/images/recources/img/lang/%1.jpg").arg(name);
}
} // namespace

ZRProgramLanguagesModel::ZRProgramLanguagesModel(QObject* parent) : QStringListModel(parent)
{
    setStringList(ZRSettingsService::getAvailableLanguages());
}

QVariant ZRProgramLanguagesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= stringList().size()) {
        return QVariant();
    }
    const QString name = m_languages.value(stringList().at(index.row()));
    switch (role) {
    case Qt::DisplayRole:
        return name;
    case Qt::DecorationRole:
        for (const QString& path : {flagPath(name), flagPath(m_languages.key(name).toLower())}) {
            if (!name.isEmpty() && QFile::exists(path)) {
                return QIcon(path);
            }
        }
        return QIcon();
    default:
        return QVariant();
    }
}
