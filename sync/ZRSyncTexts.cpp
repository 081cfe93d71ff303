#include "ZRSyncTexts.h"

#include "ZRObjectType.h"
#include "ZRTextTable.h"

namespace {

constexpr qint64 kConnectionFailed = 6959;
constexpr qint64 kInterruptedAtKind = 11641;
constexpr qint64 kQuotaExceeded = 12659;
constexpr qint64 kFilecardsExceeded = 23647;

} // namespace

QString ZRSyncTexts::productName()
{
    return QStringLiteral("Mindorra");
}

QString ZRSyncTexts::kindName(int kind)
{
    qint64 id = 0;
    switch (kind) {
    case ZRObjectTypeCategory:
        id = 23695;
        break;
    case ZRObjectTypeLesson:
        id = 14853;
        break;
    case ZRObjectTypeFilecard:
        id = 28115;
        break;
    case ZRObjectTypeMedia:
        id = 10379;
        break;
    case ZRObjectTypeLearnSelection:
        id = 1513;
        break;
    case ZRObjectTypeLearningHistory:
        id = 21869;
        break;
    case ZRObjectTypeFilecardStatistics:
        id = 16249;
        break;
    case ZRObjectTypeFilecardLearningMethod:
        id = 2362;
        break;
    case ZRObjectTypeOptions:
        id = 7990;
        break;
    case ZRObjectTypeAnswerStatistics:
        id = 8888;
        break;
    default:
        return QString();
    }
    return ZRTextTable::text(id);
}

QString ZRSyncTexts::kindMessage(int kind)
{
    if (kind == ZRObjectTypeNone) {
        return ZRTextTable::text(kConnectionFailed);
    }
    return ZRTextTable::text(kInterruptedAtKind).arg(kindName(kind), productName());
}

QString ZRSyncTexts::quotaExceededMessage()
{
    return ZRTextTable::text(kQuotaExceeded);
}

QString ZRSyncTexts::filecardsExceededMessage()
{
    return ZRTextTable::text(kFilecardsExceeded);
}
