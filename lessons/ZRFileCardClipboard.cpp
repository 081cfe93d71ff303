#include "ZRFileCardClipboard.h"

#include "ZRFileCard.h"
#include "ZRLessonQueries.h"
#include "ZRMediaCopyRules.h"
#include "ZRUser.h"
#include "ZRUserController.h"

#include <memory>

namespace {
std::unique_ptr<ZRFileCardClipboard>& theClipboard()
{
    static std::unique_ptr<ZRFileCardClipboard> clipboard;
    return clipboard;
}
} // namespace

ZRFileCardClipboard* ZRFileCardClipboard::instance()
{
    if (!theClipboard()) {
        theClipboard() = std::make_unique<ZRFileCardClipboard>();
    }
    return theClipboard().get();
}

void ZRFileCardClipboard::deleteInstance()
{
    theClipboard().reset();
}

ZRFileCardClipboard::ZRFileCardClipboard(int) {}

QString ZRFileCardClipboard::signedInUser()
{
    const ZRUser* user = ZRUserController::instance()->getCurrentUser();
    return user->getUserid().toString() + QLatin1Char('/') + user->username();
}

void ZRFileCardClipboard::forgetIdsOfAnotherUser()
{
    if (!m_fileCardIds.isEmpty() && m_owner != signedInUser()) {
        m_fileCardIds.clear();
    }
}

bool ZRFileCardClipboard::isEmpty()
{
    forgetIdsOfAnotherUser();
    return m_fileCardIds.isEmpty();
}

void ZRFileCardClipboard::clear()
{
    m_fileCardIds.clear();
}

void ZRFileCardClipboard::addFileCard(const ZRFileCard* card)
{
    if (!card) {
        return;
    }
    forgetIdsOfAnotherUser();
    m_owner = signedInUser();
    m_fileCardIds << card->id();
}

void ZRFileCardClipboard::removeFileCard(const ZRFileCard* card)
{
    if (card) {
        m_fileCardIds.removeOne(card->id());
    }
}

QList<int> ZRFileCardClipboard::fileCardIds()
{
    forgetIdsOfAnotherUser();
    return m_fileCardIds;
}

bool ZRFileCardClipboard::isNonCopyableMediaType(int type)
{
    return ZRMediaCopyRules::isNonCopyableMediaType(type);
}

void ZRFileCardClipboard::loadFilecards(QList<ZRFileCard*>& out)
{
    forgetIdsOfAnotherUser();
    if (!ZRLessonQueries::isOpen()) {
        return;
    }
    QList<int> kept;
    for (int id : qAsConst(m_fileCardIds)) {
        auto card = std::make_unique<ZRFileCard>();
        if (ZRLessonQueries::loadFilecard(id, *card) && card->id() == id) {
            out << card.release();
            kept << id;
        }
    }
    m_fileCardIds = kept;
}
