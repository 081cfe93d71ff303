// Shows one view of the main window's kit for tests/mainwindow/screenshots.sh:
//   zrmainwindowshots NAME READY_FILE
// NAME is one of: banner-image (the banner beside a page, with an ad from the local
// cloud test server), banner-fallback (the banner when no ad can be had), legal (the
// legal-document dialog), about (the about box). READY_FILE is created once the view
// shows what it should; the script then takes the picture and ends the program.
#include "ZRAboutDialog.h"
#include "ZRAdBanner.h"
#include "ZRCloudTestServer.h"
#include "ZRLawProtectionDialog.h"
#include "ZRScreenshotShot.h"
#include "ZRSettingsService.h"
#include "ZrAdWebEngineView.h"

#include <QApplication>
#include <QBuffer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QTcpServer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <cstdio>
#include <functional>

namespace {

void whenReady(std::function<bool()> test, std::function<void()> done)
{
    ZRScreenshotShot::whenReady(std::move(test), std::move(done), 100);
}

void markReady(const QString& readyFile)
{
    ZRScreenshotShot::markReadyLater(readyFile, 800);
}

int intOf(QWebEnginePage* page, const QString& script)
{
    int value = -1;
    bool done = false;
    QEventLoop loop;
    page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant& result) {
        value = result.toInt();
        done = true;
        loop.quit();
    });
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    if (!done) {
        loop.exec();
    }
    return value;
}

// An autumn offer of 160 x 600 pixels, as an ad picture of the service might be.
QByteArray offerPicture()
{
    QImage image(160, 600, QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ground(0, 0, 0, 600);
    ground.setColorAt(0, QColor(0xc8, 0x5a, 0x1e));
    ground.setColorAt(1, QColor(0x6b, 0x2a, 0x10));
    painter.fillRect(image.rect(), ground);
    painter.setPen(Qt::NoPen);
    const QList<QPoint> leaves{{40, 90}, {110, 140}, {70, 200}, {125, 60}, {30, 170}};
    for (const QPoint& leaf : leaves) {
        painter.setBrush(QColor(0xf2, 0xa5, 0x31, 170));
        painter.drawEllipse(leaf, 22, 12);
    }
    painter.setPen(Qt::white);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(26);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 250, 160, 80), Qt::AlignCenter | Qt::TextWordWrap,
                     QStringLiteral("Herbst-\naktion"));
    font.setPixelSize(60);
    painter.setFont(font);
    painter.drawText(QRect(0, 330, 160, 80), Qt::AlignCenter, QStringLiteral("-20 %"));
    font.setPixelSize(17);
    font.setBold(false);
    painter.setFont(font);
    painter.drawText(QRect(10, 415, 140, 80), Qt::AlignCenter | Qt::TextWordWrap,
                     QStringLiteral("auf alle Sprachkurse"));
    painter.setBrush(Qt::white);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRect(20, 515, 120, 44), 8, 8);
    painter.setPen(QColor(0x6b, 0x2a, 0x10));
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(20, 515, 120, 44), Qt::AlignCenter, QStringLiteral("Zum Shop"));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

const char kAgb[] =
    "<html><body style=\"font-family: 'Liberation Sans'; font-size: 14px; color: #222\">"
    "<h2>Allgemeine Geschäftsbedingungen</h2>"
    "<p><b>§ 1 Geltungsbereich</b><br>Diese Bedingungen gelten für alle Verträge über die "
    "Nutzung von Mindorra und des Cloud-Dienstes zwischen der Halvoren GmbH und ihren Kundinnen "
    "und Kunden.</p>"
    "<p><b>§ 2 Vertragsschluss</b><br>Mit der Registrierung eines Kontos kommt ein "
    "Nutzungsvertrag zustande. Gekaufte Lernkarteien stehen nach dem Kauf in allen Profilen des "
    "Kontos zur Verfügung.</p>"
    "<p><b>§ 3 Widerruf</b><br>Sie können Ihre Vertragserklärung innerhalb von 14 Tagen ohne "
    "Angabe von Gründen widerrufen. Näheres regelt die <a href=\"https://www.halvoren.example/"
    "widerruf\">Widerrufsbelehrung</a>.</p>"
    "<p><b>§ 4 Datenschutz</b><br>Wie wir mit Ihren Daten umgehen, erklärt die "
    "<a href=\"https://www.halvoren.example/datenschutz\">Datenschutzerklärung</a>. Fragen "
    "beantworten wir unter <a href=\"mailto:recht@halvoren.example\">recht@halvoren.example</a>."
    "</p>"
    "<p><b>§ 5 Haftung</b><br>Wir haften unbeschränkt für Vorsatz und grobe Fahrlässigkeit. Für "
    "leichte Fahrlässigkeit haften wir nur bei Verletzung wesentlicher Vertragspflichten.</p>"
    "</body></html>";

int closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const int port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    ZRScreenshotShot::Arguments arguments;
    if (!arguments.read(argc, argv, "zrmainwindowshots NAME READY_FILE")) {
        return 2;
    }
    const QString& name = arguments.name;
    const QString& readyFile = arguments.readyFile;
    ZRSettingsService::setLanguage(QStringLiteral("DE"));

    QWidget backdrop;
    backdrop.setWindowTitle(QStringLiteral("Mindorra"));
    backdrop.setStyleSheet(QStringLiteral("QWidget#backdrop { background: #f4f6f9; }"));
    backdrop.setObjectName(QStringLiteral("backdrop"));

    if (name.startsWith(QLatin1String("banner"))) {
        ZRAdBannerSettings settings;
        settings.firstRefreshMs = 3600000;
        ZRCloudTestServer* server = nullptr;
        if (name == QLatin1String("banner-image")) {
            server = ZRCloudTestServer::instance();
            if (!server->isRunning()) {
                std::fprintf(stderr, "%s\n", qPrintable(server->errorString()));
                return 1;
            }
            server->useForClient();
            server->controlRaw("PUT", QStringLiteral("/_control/files/ads/herbst.png"),
                               offerPicture(), "image/png");
            server->control(
                "POST", QStringLiteral("/_control/ads"),
                QJsonObject{{"ads", QJsonArray{QJsonObject{
                                        {"id", 31},
                                        {"pictureUrl", server->baseUrl() +
                                                           QStringLiteral("files/ads/herbst.png")},
                                        {"linkUrl", "https://www.halvoren.example/shop/herbst"},
                                        {"advertisementScript", ""},
                                        {"width", 160},
                                        {"height", 600},
                                        {"priority", 1},
                                        {"defaultAdvertisement", false},
                                        {"viewCount", 0}}}}});
            settings.baseUrl = server->baseUrl();
        } else {
            settings.baseUrl = QStringLiteral("https://127.0.0.1:%1/").arg(closedPort());
        }
        auto* layout = new QHBoxLayout(&backdrop);
        layout->setContentsMargins(12, 12, 0, 12);
        layout->addWidget(ZRScreenshotShot::lessonList(&backdrop), 1);
        auto* banner = new ZRAdBanner(&backdrop, settings);
        layout->addWidget(banner);
        backdrop.resize(620, 639);
        backdrop.move(0, 0);
        backdrop.show();
        const bool wantsAd = server != nullptr;
        whenReady([banner, wantsAd]() { return !wantsAd || !banner->advertisements().isEmpty(); },
                  [banner, readyFile]() {
                      banner->refreshBanner();
                      whenReady(
                          [banner]() {
                              return banner->shownView()->url().isValid() &&
                                     intOf(banner->shownView()->page(),
                                           QStringLiteral("(function(){var i=document."
                                                          "querySelector('img');return i&&i."
                                                          "complete?i.naturalWidth:0;})()")) > 0;
                          },
                          [readyFile]() { markReady(readyFile); });
                  });
        return app.exec();
    }

    if (name == QLatin1String("legal")) {
        auto* layout = new QVBoxLayout(&backdrop);
        layout->addWidget(ZRScreenshotShot::lessonList(&backdrop));
        backdrop.resize(1024, 768);
        backdrop.move(0, 0);
        backdrop.show();
        auto* dialog = new ZRLawProtectionDialog(&backdrop);
        dialog->setWindowFlags(dialog->windowFlags() | Qt::Dialog);
        dialog->setTitle(QStringLiteral("Allgemeine Geschäftsbedingungen"));
        bool loaded = false;
        QObject::connect(dialog->findChild<QWebEngineView*>(QStringLiteral("contentBrowser")),
                         &QWebEngineView::loadFinished, [&loaded]() { loaded = true; });
        dialog->setHtmlContent(QString::fromUtf8(kAgb));
        dialog->move(162, 20);
        dialog->show();
        whenReady([&loaded]() { return loaded; }, [readyFile]() { markReady(readyFile); });
        return app.exec();
    }

    if (name == QLatin1String("about")) {
        auto* layout = new QVBoxLayout(&backdrop);
        layout->addWidget(ZRScreenshotShot::lessonList(&backdrop));
        backdrop.resize(1024, 768);
        backdrop.move(0, 0);
        backdrop.show();
        auto* dialog = new ZRAboutDialog(&backdrop);
        bool loaded = false;
        QObject::connect(dialog->findChild<QWebEngineView*>(QStringLiteral("licenseEdit")),
                         &QWebEngineView::loadFinished, [&loaded]() { loaded = true; });
        dialog->show();
        dialog->move((1024 - dialog->width()) / 2, qMax(0, (768 - dialog->height()) / 2));
        whenReady([&loaded]() { return loaded; }, [readyFile]() { markReady(readyFile); });
        return app.exec();
    }

    std::fprintf(stderr, "unknown view: %s\n", qPrintable(name));
    return 2;
}
