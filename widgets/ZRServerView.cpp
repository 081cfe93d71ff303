#include "ZRServerView.h"

#include "ZRLogger.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRServerViewHandlers.h"
#include "ZRUser.h"
#include "ZRUserController.h"
#include "ui_ZRServerView.h"

#include <QMessageBox>

namespace {

ZRRestfulCommunicationService* rest()
{
    return ZRRestfulCommunicationService::instance();
}

// The decimal number of a field; 0 when it holds none.
qlonglong numberOf(const QString& text)
{
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok, 10);
    return ok ? number : 0;
}

// Calls an operation of the REST service by its name, as the console's buttons do; a
// service without the operation is logged.
template <typename... Arguments>
void callRest(const char* operation, Arguments... arguments)
{
    if (!QMetaObject::invokeMethod(rest(), operation, Qt::DirectConnection, arguments...)) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRServerView: the REST service has no operation %1")
                .arg(QLatin1String(operation)));
    }
}

} // namespace

ZRServerView::ZRServerView(QWidget* parent)
    : QWidget(parent), m_pForm(std::make_unique<Ui::ZRServerView>())
{
    m_pForm->setupUi(this);
    m_pHandlers = std::make_unique<ZRServerViewHandlers>(this);

    ZRRestfulCommunicationService* service = rest();
    connect(service, SIGNAL(signalCategoriesCreatedOrUpdated(ZRCategoryList)), m_pHandlers.get(),
            SLOT(slotCategoriesCreatedOrUpdated(ZRCategoryList)));
    connect(service, SIGNAL(signalSingleMediaDownloaded(ZRMedia*)), m_pHandlers.get(),
            SLOT(slotMediaDownloaded(ZRMedia*)));
    connect(service, SIGNAL(signalSingleMediaDownloadedAsOctet(QByteArray)), m_pHandlers.get(),
            SLOT(slotMediaDownloadedAsOctet(QByteArray)));
    connect(service, SIGNAL(signalSingleMediaUpdated(ZRMedia*)), m_pHandlers.get(),
            SLOT(slotMediaUpdated(ZRMedia*)));
    connect(service, SIGNAL(signalAuthenticationError(ZRServiceAuthenticationCode, QString)), this,
            SLOT(slotAuthenticationError(ZRServiceAuthenticationCode, QString)));
    connect(service, SIGNAL(signalRequestedContentNotFoundError(ZRServiceAccessCode, QString)),
            this, SLOT(slotAnotherError(ZRServiceAccessCode, QString)));

    // Runs the toggled slot when the flag is set, as it is from the start.
    m_pForm->pushButtonMindorraSecurity->setChecked(service->isSecurityEnabled());
}

ZRServerView::~ZRServerView() = default;

template <typename T>
T* ZRServerView::keep(T* object)
{
    m_created.emplace_back(object);
    return object;
}

void ZRServerView::on_pushButtonClose_clicked()
{
    close();
}

void ZRServerView::on_pushButtonRefreshCats_clicked() {}

void ZRServerView::on_pushButtonMindorraSecurity_toggled(bool checked)
{
    rest()->setSecurityEnabled(checked);
    m_pForm->pushButtonMindorraSecurity->setText(
        QStringLiteral("ZRSec %1").arg(checked ? QStringLiteral("On") : QStringLiteral("Off")));
}

void ZRServerView::on_pushButtonCreateCatOnline_clicked()
{
    auto* category = keep(new ZRCategory);
    category->setTitle(m_pForm->lineEditCategoryTitle->text());
    category->setUser_ref(ZRUserController::instance()->getCurrentUser()->userid());
    callRest("createCategories", Q_ARG(ZRCategoryList, ZRCategoryList{category}));
}

void ZRServerView::on_pushButtonCreateLessonInCat_clicked()
{
    auto* lesson = keep(new ZRLesson);
    lesson->setTitle(m_pForm->lineEditLessonName->text());
    lesson->setCategory_ref(numberOf(m_pForm->lineEditLessonParent->text()));
    callRest("createLessons", Q_ARG(ZRLessonList, ZRLessonList{lesson}));
}

void ZRServerView::on_pushButtonCreateFileCardOnline_clicked()
{
    auto* card = keep(new ZRFileCard);
    card->setTitleHtml(m_pForm->lineEditFileCardTitle->text());
    card->setQuestion(m_pForm->plainTextEditFileCardQuestion->toPlainText());
    card->setAnswer(m_pForm->plainTextEditFileCardAnswer->toPlainText());
    card->setLesson_ref(numberOf(m_pForm->lineEditLessonCloudId->text()));
    callRest("createFilecards", Q_ARG(ZRFilecardList, ZRFilecardList{card}));
}

void ZRServerView::on_pushButtonUploadFCMedia_clicked()
{
    auto* media = keep(new ZRMedia);
    media->setContent(m_pForm->plainTextEditPlainData->toPlainText().toLatin1());
    media->setCard_ref(numberOf(m_pForm->lineEditFCRef->text()));
    callRest("createMediaEntities", Q_ARG(ZRMediaList, ZRMediaList{media}));
}

void ZRServerView::on_pushButtonDLFCMedia_clicked() {}

bool ZRServerView::storeDataInCurrentMedia()
{
    ZRMedia* media = m_pHandlers->currentMedia();
    if (media == nullptr) {
        QMessageBox::critical(
            nullptr, QStringLiteral("error"),
            QStringLiteral(
                "you need to download a media object first before you can perform this action"),
            QMessageBox::Ok);
        return false;
    }
    media->setContent(m_pForm->plainTextEditPlainData->toPlainText().toLatin1());
    return true;
}

void ZRServerView::on_pushButtonUpdateFCMediaOctet_clicked()
{
    if (storeDataInCurrentMedia()) {
        callRest("updateMediaEntityAsOctet", Q_ARG(ZRMedia*, m_pHandlers->currentMedia()),
                 Q_ARG(qlonglong, 0));
    }
}

void ZRServerView::on_pushButtonUpdateFCMediaJSON_clicked()
{
    storeDataInCurrentMedia();
}

void ZRServerView::on_listWidgetCategories_itemDoubleClicked(QListWidgetItem*) {}

void ZRServerView::on_listWidgetLessons_itemDoubleClicked(QListWidgetItem*) {}

void ZRServerView::slotAuthenticationError(ZRServiceAuthenticationCode code, QString message)
{
    m_pForm->labelResponse->setText(QStringLiteral("%1 : %2").arg(code).arg(message));
}

void ZRServerView::slotAnotherError(ZRServiceAccessCode code, QString message)
{
    m_pForm->labelResponse->setText(QStringLiteral("%1 : %2").arg(int(code)).arg(message));
}
