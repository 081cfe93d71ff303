#include "ZRComboBoxCategoryFilter.h"

#include "ZRBusinessLogicObjectList.h"
#include "ZRCategory.h"
#include "ZRCurrentSelection.h"
#include "ZRErrorObj.h"
#include "ZRException.h"
#include "ZRInputDialog.h"
#include "ZRLearningMethod.h"
#include "ZRLesson.h"
#include "ZRLessonCommands.h"
#include "ZRLessonQueries.h"
#include "ZRLogger.h"
#include "ZRTextTable.h"
#include "ZRUser.h"
#include "ZRUserController.h"

#include <QContextMenuEvent>
#include <QDebug>
#include <QMenu>

namespace {
constexpr qint64 kRenameTitle = 30663;
constexpr qint64 kRenameText = 24115;
constexpr qint64 kAddTitle = 6147;
constexpr qint64 kAddText = 701;
constexpr qint64 kAddProposal = 26551;
constexpr int kNewCategoryKind = 1;
constexpr qint64 kErrorTitle = 18137;
constexpr qint64 kButtonOk = 16234;

ZRUser* signedInUser()
{
    return ZRUserController::instance()->getCurrentUser();
}

int localUserKey()
{
    return signedInUser()->id();
}
} // namespace

ZRComboBoxCategoryFilter::ZRComboBoxCategoryFilter(QWidget* parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("comboBoxCategoryFilter"));
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ZRComboBoxCategoryFilter::slotSetCurrentCategory);
    setDuplicatesEnabled(false);
    setCurrentIndex(0);
    setMinimumContentsLength(1);
}

ZRComboBoxCategoryFilter::~ZRComboBoxCategoryFilter()
{
    disconnect(this, nullptr, this, nullptr);
}

void ZRComboBoxCategoryFilter::setContextMenu(QMenu* menu)
{
    m_pContextMenu = menu;
}

void ZRComboBoxCategoryFilter::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_pContextMenu) {
        m_pContextMenu->exec(event->globalPos());
    }
}

void ZRComboBoxCategoryFilter::mousePressEvent(QMouseEvent* event)
{
    QComboBox::mousePressEvent(event);
}

void ZRComboBoxCategoryFilter::setCurrentCategoryByTitle(const QString& title)
{
    const int found = findText(title, Qt::MatchExactly | Qt::MatchCaseSensitive);
    setCurrentIndex(found < 0 ? 0 : found);
}

bool ZRComboBoxCategoryFilter::setCurrentCategoryById(int categoryId)
{
    for (int row = 0; row < count(); ++row) {
        const ZRCategory* category = categoryAt(row);
        if (category && category->id() == categoryId) {
            setCurrentIndex(row);
            return true;
        }
    }
    return false;
}

ZRCategory* ZRComboBoxCategoryFilter::categoryAt(int index) const
{
    const QModelIndex modelIndex = m_categoryLessonModel.index(index, 0, QModelIndex());
    if (index < 0 || !modelIndex.isValid()) {
        return nullptr;
    }
    const auto* object =
        qobject_cast<const ZRCategory*>(m_categoryLessonModel.objectFromIndex(modelIndex));
    return object ? signedInUser()->categoryById(object->id()) : nullptr;
}

void ZRComboBoxCategoryFilter::clearView()
{
    m_categoryLessonModel.resetTree();
    setModel(&m_categoryLessonModel);
    update();
}

QString ZRComboBoxCategoryFilter::askCategoryTitle(bool* ok)
{
    const ZRCategory* category = ZRCurrentSelection::instance()->getCurrentCategory();
    if (!category) {
        return QString();
    }
    return ZRInputDialog::getText(this, ZRTextTable::text(kRenameTitle),
                                  ZRTextTable::text(kRenameText), category->title(), ok);
}

void ZRComboBoxCategoryFilter::buildLessonTree(ZRBusinessLogicObjectList<ZRLesson>& lessons,
                                               ZRBusinessLogicObjectList<ZRLesson>& loaded,
                                               ZRCategory* category)
{
    for (ZRLesson* lesson : loaded) {
        if (lesson->parentKey() == 0) {
            continue;
        }
        for (int i = loaded.size() - 1; i >= 0; --i) {
            ZRLesson* parent = loaded.at(i);
            if (parent != lesson && parent->id() == lesson->parentKey()) {
                parent->appendSublesson(lesson);
                lesson->setParent(parent);
                break;
            }
        }
    }
    QList<ZRLesson*> unattached;
    for (ZRLesson* lesson : loaded) {
        if (lesson->parentKey() == 0) {
            lessons.append(lesson);
            lesson->setParent(category);
        } else if (!qobject_cast<ZRLesson*>(lesson->parent())) {
            unattached << lesson;
        }
    }
    for (int i = 0; i < loaded.size(); ++i) {
        loaded[i] = nullptr;
    }
    loaded.clear();
    qDeleteAll(unattached);
}

void ZRComboBoxCategoryFilter::slotSetCurrentCategory(int index)
{
    const QModelIndex modelIndex = m_categoryLessonModel.index(index, 0, QModelIndex());
    if (index == -1 || !modelIndex.isValid()) {
        emit signalCurrentCategoryChanged(nullptr);
        emit signalSetPushButtonLessonEnabled(false);
        return;
    }
    ZRCategory* category = nullptr;
    try {
        category = categoryAt(index);
        if (!category) {
            emit signalCurrentCategoryChanged(nullptr);
            emit signalSetPushButtonLessonEnabled(false);
            return;
        }
        ZRCurrentSelection::instance()->setCurrentCategory(category);
        if (!category->hasLessons() || category->lessonsModified()) {
            category->lessons().clear();
            ZRBusinessLogicObjectList<ZRLesson> loaded;
            if (ZRLessonQueries::isOpen() &&
                !ZRLessonQueries::loadAllLessonsForCategory(category, loaded)) {
                // The tree then shows the lessons that could be read.
                ZRLogger::instance()->error(
                    QStringLiteral("The lessons of category %1 could not all be read")
                        .arg(category->id()));
            }
            buildLessonTree(category->lessons(), loaded, category);
        }
    } catch (const ZRException& exception) {
        qDebug().noquote() << QStringLiteral("Exception raised in setCurrentCategory: %1")
                                  .arg(ZRException::messageForCode(exception.errorCode()));
        return;
    } catch (...) {
        return;
    }
    emit signalCurrentCategoryChanged(category);
    emit signalSetPushButtonLessonEnabled(true);
}

void ZRComboBoxCategoryFilter::slotMenuActionAddCategory()
{
    bool ok = false;
    const QString text =
        ZRInputDialog::getText(this, ZRTextTable::text(kAddTitle), ZRTextTable::text(kAddText),
                               ZRTextTable::text(kAddProposal), &ok);
    if (ok && !text.isEmpty()) {
        slotAddCategory(text);
    }
}

void ZRComboBoxCategoryFilter::slotAddCategory(const QString& text)
{
    ZRUser* user = signedInUser();
    ZRCategory* category = user->createCategory(text, kNewCategoryKind);
    emit signalSetPushButtonLessonEnabled(true);
    m_categoryLessonModel.setCategories(user);
    ZRCurrentSelection* selection = ZRCurrentSelection::instance();
    selection->setCurrentCategory(category);
    selection->setCurrentLesson(nullptr);
    const ZRCommandResult stored = ZRLessonCommands::addCategory(*category, localUserKey());
    if (!stored.isDone()) {
        user->removeCategory(category);
        category->deleteLater();
        refreshCombobox();
        ZRInputDialog::showError(nullptr, ZRTextTable::text(kErrorTitle), stored.message(),
                                 ZRTextTable::text(kButtonOk), ZRErrorObj());
        return;
    }
    const int id = category->id();
    refreshCombobox();
    setCurrentCategoryById(id);
    ZRCategory* added = user->categoryById(id);
    selection->setCurrentCategory(added);
    emit signalCurrentCategoryChanged(added);
    emit signalDataChanged(true);
}

void ZRComboBoxCategoryFilter::slotMenuActionRenameCategory()
{
    ZRCategory* category = ZRCurrentSelection::instance()->getCurrentCategory();
    if (!category || category->isReadOnly()) {
        return;
    }
    bool ok = false;
    const QString text = askCategoryTitle(&ok);
    if (!ok || text.isEmpty()) {
        return;
    }
    const int id = category->id();
    const ZRCommandResult renamed =
        ZRLessonCommands::renameCategory(*category, text, localUserKey());
    if (!renamed.isDone()) {
        ZRInputDialog::showError(nullptr, ZRTextTable::text(kErrorTitle), renamed.message(),
                                 ZRTextTable::text(kButtonOk), ZRErrorObj());
        return;
    }
    setItemText(currentIndex(), text);
    emit signalDataChanged(true);
    refreshCombobox();
    setCurrentCategoryById(id);
}

void ZRComboBoxCategoryFilter::slotMenuActionRemoveCategory()
{
    ZRCurrentSelection* selection = ZRCurrentSelection::instance();
    ZRCategory* category = selection->getCurrentCategory();
    if (!category || category->isReadOnly()) {
        return;
    }
    const ZRCommandResult deleted = ZRLessonCommands::deleteCategory(*category);
    if (!deleted.isDone()) {
        ZRInputDialog::showError(nullptr, ZRTextTable::text(kErrorTitle), deleted.message(),
                                 ZRTextTable::text(kButtonOk), ZRErrorObj());
        return;
    }
    const QList<ZRLesson*> lessons = category->lessons();
    for (ZRLesson* lesson : lessons) {
        emit signalLessonWillBeDeleted(lesson);
        lesson->clear();
    }
    ZRUser* user = signedInUser();
    // The lessons go with the category, later, once the signals above were handled.
    for (ZRLesson* lesson : lessons) {
        category->lessons().removeOne(lesson);
        lesson->setParent(nullptr);
        lesson->deleteLater();
    }
    user->removeCategory(category);
    category->deleteLater();
    m_categoryLessonModel.setCategories(user);
    if (count() == 0) {
        selection->setCurrentCategory(nullptr);
        selection->setCurrentLesson(nullptr);
        selection->setCurrentFileCard(nullptr);
    } else {
        selection->setCurrentCategory(categoryAt(0));
        setCurrentIndex(0);
    }
    emit signalDataChanged(true);
    emit signalCurrentCategoryChanged(selection->getCurrentCategory());
}

void ZRComboBoxCategoryFilter::refreshCombobox()
{
    m_categoryLessonModel.resetTree();
    clear();
    ZRUser* user = signedInUser();
    user->categoryList().clear();
    if (ZRLessonQueries::isOpen() &&
        !ZRLessonQueries::loadAllCategories(user, user->categoryList())) {
        ZRLogger::instance()->error(
            QStringLiteral("The categories could not all be read; the chooser shows the rest"));
    }
    {
        const QSignalBlocker blocker(this);
        m_categoryLessonModel.setCategories(user);
        if (model() != &m_categoryLessonModel) {
            setModel(&m_categoryLessonModel);
        }
    }
    if (user->hasNoCategories()) {
        emit signalSetPushButtonLessonEnabled(false);
        return;
    }
    setCurrentIndex(0);
    slotSetCurrentCategory(0);
    emit signalSetPushButtonLessonEnabled(true);
}
