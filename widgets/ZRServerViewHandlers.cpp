#include "ZRServerViewHandlers.h"

#include "ZRServerView.h"
#include "ui_ZRServerView.h"

#include <QMessageBox>
#include <QTextDocumentFragment>

namespace {

void showMediaIsNull()
{
    QMessageBox::critical(nullptr, QStringLiteral("fehler"), QStringLiteral("mediaentity is null!"),
                          QMessageBox::Ok);
}

QString plainText(const QString& html)
{
    return QTextDocumentFragment::fromHtml(html).toPlainText();
}

} // namespace

ZRServerViewHandlers::ZRServerViewHandlers(ZRServerView* view) : QObject(nullptr), m_pView(view) {}

void ZRServerViewHandlers::slotCategoriesCreatedOrUpdated(ZRCategoryList) {}

void ZRServerViewHandlers::slotMediaDownloaded(ZRMedia* media)
{
    if (media == nullptr) {
        showMediaIsNull();
        return;
    }
    m_pCurrentMedia = media;
    QMessageBox::information(nullptr, QStringLiteral("Media Entity gedownloaded"),
                             QStringLiteral("Der Inhalt der heruntergeladenen MediaEntity: \n\n%1")
                                 .arg(QString::fromLatin1(media->data())),
                             QMessageBox::Ok);
}

void ZRServerViewHandlers::slotMediaDownloadedAsOctet(QByteArray bytes)
{
    QMessageBox::information(nullptr, QStringLiteral("Media Entity als Bytestream gedownloaded"),
                             QStringLiteral("Der Inhalt der heruntergeladenen MediaEntity: \n\n%1")
                                 .arg(QString::fromLatin1(bytes)),
                             QMessageBox::Ok);
}

void ZRServerViewHandlers::slotMediaUpdated(ZRMedia* media)
{
    if (media == nullptr) {
        showMediaIsNull();
        return;
    }
    QMessageBox::information(nullptr, QStringLiteral("Media Entity geupdated"),
                             QStringLiteral("Der Inhalt der geupdateten MediaEntity: \n\n%1")
                                 .arg(QString::fromLatin1(media->data())),
                             QMessageBox::Ok);
}

void ZRServerViewHandlers::slotCategoriesDownloaded(ZRCategoryList categories)
{
    QListWidget* list = m_pView->form()->listWidgetCategories;
    list->clear();
    for (const ZRCategory* category : qAsConst(categories)) {
        list->addItem(QStringLiteral("%1,%2,%3")
                          .arg(category->cloudID())
                          .arg(category->id())
                          .arg(category->title()));
    }
    m_pCurrentMedia = nullptr;
}

void ZRServerViewHandlers::slotLessonsDownloadedForCategory(ZRLessonList lessons, int)
{
    QListWidget* list = m_pView->form()->listWidgetLessons;
    list->clear();
    for (const ZRLesson* lesson : qAsConst(lessons)) {
        list->addItem(QStringLiteral("%1,%2").arg(lesson->cloudID()).arg(lesson->title()));
    }
}

void ZRServerViewHandlers::slotFileCardsDownloadedForLesson(ZRFilecardList cards, int)
{
    QString html;
    for (const ZRFileCard* card : qAsConst(cards)) {
        html += QStringLiteral("<h1>{") + QString::number(card->cloudID()) +
                QStringLiteral("}</h1>") + QStringLiteral("<p><b>Q:&nbsp;</b>") +
                plainText(card->question()).toHtmlEscaped() + QStringLiteral("</p>") +
                QStringLiteral("<p><b>A:&nbsp;</b>") + plainText(card->answer()).toHtmlEscaped();
    }
    m_pView->form()->textBrowserAllFileCards->setHtml(html);
}
