#include "ZRHtmlProcessor.h"
#include "ZRWebEngineTestMain.h"

class tst_HtmlProcessor : public QObject
{
    Q_OBJECT
private slots:
    void probe()
    {
        ZRHtmlProcessor p;
        QString t = QStringLiteral("<p style=\"font-size:12pt\">x</p>");
        p.prepareHtmlForEditor(t, false, true);
        qDebug() << t;
        p.prepareHtmlForStorage(t, false, true);
        qDebug() << t;
    }
};

ZR_WEBENGINE_TEST_MAIN(tst_HtmlProcessor)
#include "tst_htmlprocessor.moc"
