#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRDatabaseTexts.h"
#include "ZRExplanationDialog.h"
#include "ZRExplanationDialogUpgradeNotice.h"
#include "ZRInternalDatabaseController.h"
#include "ZRRegistryKeys.h"
#include "ZRSystemRegistryDAO.h"
#include "ZRTestDatabase.h"
#include "ZRTestSupport.h"
#include "ZRTestUsers.h"
#include "ZRTextTable.h"

#include <QApplication>
#include <QLabel>
#include <QtTest>

using namespace ZRTestUsers;

namespace {

// The real notice, looked at while the migration waits.
class ObservedNotice : public ZRExplanationDialogUpgradeNotice
{
public:
    void show(const QString& text) override
    {
        ZRExplanationDialogUpgradeNotice::show(text);
        QCoreApplication::processEvents();
        ZRExplanationDialog* d = dialog();
        visible = d && d->isVisible();
        applicationModal = d && d->windowModality() == Qt::ApplicationModal;
        textOnly = d && d->isTextOnly();
        for (QLabel* label : d->findChildren<QLabel*>()) {
            if (label->isVisible() && label->text() == text) {
                showsText = true;
            }
        }
        if (d) {
            picture = d->grab();
        }
    }
    bool visible = false;
    bool applicationModal = false;
    bool textOnly = false;
    bool showsText = false;
    QPixmap picture;
};

} // namespace

// The upgrade notice of the database opening, shown with the explanation dialog.
class tst_UpgradeNotice : public QObject
{
    Q_OBJECT
private slots:
    void migrationShowsTheTextOnlyNotice()
    {
        installValues();
        ObservedNotice notice;
        ZRUpgradeNotice::install(&notice);
        ZRInternalDatabaseController::setMigrationWaitMilliseconds(10);
        store(0)->remove(ZRRegistryKeys::kKeySchemeCurrent);
        const QString name = QStringLiteral("notice@example.org");
        const QString path = addUser(name, QStringLiteral("REG-OLD"));
        const QString key = keyFor(QStringLiteral("REG-OLD"), currentIdentifier());
        QCOMPARE(
            ZRTestDatabase::shell(path, QStringLiteral("PRAGMA key='%1';\nPRAGMA kdf_iter=4000;\n"
                                                       "CREATE TABLE kept (a INTEGER);\n")
                                            .arg(key)),
            QString());

        getDatabase()->initDatabaseConnection(name);
        QVERIFY(notice.visible);
        QVERIFY(notice.applicationModal);
        QVERIFY(notice.textOnly);
        QVERIFY(notice.showsText);
        QVERIFY(notice.dialog() == nullptr);
        QVERIFY(QApplication::topLevelWidgets().isEmpty() || !QApplication::activeModalWidget());
        const QString shot =
            ZRTestSupport::binaryDir() + QStringLiteral("/tests/upgradenotice.png");
        QVERIFY(notice.picture.save(shot));
        getDatabase()->closeDatabaseConnection();
        ZRUpgradeNotice::install(nullptr);
    }
};

QTEST_MAIN(tst_UpgradeNotice)
#include "tst_upgradenotice.moc"
