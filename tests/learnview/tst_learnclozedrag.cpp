#include "ZRAnswerInputItem.h"
#include "ZRCategory.h"
#include "ZRClozeGaps.h"
#include "ZRClozeLineEdit.h"
#include "ZRCurrentSelection.h"
#include "ZRFileCard.h"
#include "ZRHtmlProcessor.h"
#include "ZRInputTextObject.h"
#include "ZRInternalEventDialog.h"
#include "ZRInternalEventService.h"
#include "ZRLearnRandom.h"
#include "ZRLearnView.h"
#include "ZRLearnViewFixture.h"
#include "ZRLearnViewWindowFixture.h"
#include "ZRLesson.h"
#include "ZRLogger.h"
#include "ZRRealDrag.h"
#include "ZRTestUsers.h"
#include "ZRTextEdit.h"
#include "ZRUser.h"
#include "ZRUserController.h"
#include "ZRWebEngineTestMain.h"
#include "ui_ZRLearnView.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {

using F = ZRLearnViewFixture;

} // namespace

// The answer chips of a cloze card dragged into its gaps with the mouse, through Qt's
// own drag loop on a virtual X screen, and the page's check of what was dropped.
class tst_LearnClozeDrag : public ZRLearnViewWindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The long-time method.
        m_method = 1;
        openLearnView(QSize(1100, 700));
    }

    void cleanup()
    {
        m_view->slotStopLearning();
        // The end notice of the exhausted session closes with the page.
        emit m_view->signalViewChanged();
        QCoreApplication::processEvents();
    }

    // Each gap gets the chip dragged onto it: the right chips make the card right, one
    // chip in the wrong gap makes it wrong and marks that gap.
    void chipsDraggedIntoGaps_data()
    {
        QTest::addColumn<bool>("swapped");
        QTest::newRow("each chip into its gap") << false;
        QTest::newRow("the chips swapped") << true;
    }

    void chipsDraggedIntoGaps()
    {
        QFETCH(bool, swapped);
        QVERIFY(m_fixture.reset());
        ZRCurrentSelection::deleteInstance();
        ZRCategory* category = m_fixture.addCategory(QStringLiteral("Erdkunde"));
        m_categoryId = category->id();
        ZRLesson* lesson = m_fixture.addLesson(category, QStringLiteral("Flüsse"));
        ZRFileCard* stored = m_fixture.addClozeCard(
            lesson, QStringLiteral("Köln liegt am [Rhein], Frankfurt am [Main]."), true);
        QVERIFY(m_fixture.storeLearnSelection(category, 1, {lesson->id()}));
        QVERIFY(ZRLearningFixture::setOption(QStringLiteral("current_learnengine"),
                                             QStringLiteral("1")));
        m_view->slotStartLearning();
        Ui::ZRLearnView* ui = m_view->form();
        QVERIFY(m_view->currentFileCard());

        QMap<QString, ZRClozeLineEdit*> chips;
        for (ZRClozeLineEdit* chip : ui->textEditQuestion->findChildren<ZRClozeLineEdit*>()) {
            chips.insert(chip->text(), chip);
        }
        QCOMPARE(chips.keys(), QStringList({"Main", "Rhein"}));
        const QList<ZRInputTextObject*> gaps = ZRClozeGaps::gaps(ui->textEditAnswer);
        QCOMPARE(gaps.size(), 2);
        // The chips are laid out and the gaps placed once the event loop has run.
        for (ZRClozeLineEdit* chip : chips) {
            QTRY_VERIFY(chip->isVisible() && chip->width() > 0);
        }
        for (ZRInputTextObject* gap : gaps) {
            QTRY_VERIFY(gap->lineEdit()->isVisible());
        }

        for (int i = 0; i < gaps.size(); ++i) {
            const QString word = F::gapAnswer(stored, gaps.at(swapped ? 1 - i : i)->id());
            ZRClozeLineEdit* chip = chips.value(word);
            QLineEdit* target = gaps.at(i)->lineEdit();
            const ZRRealDrag::Result result =
                ZRRealDrag::drag(chip, chip->rect().center(), target, target->rect().center());
            QVERIFY2(result == ZRRealDrag::Result::Released, ZRRealDrag::describe(result));
            QTRY_COMPARE(gaps.at(i)->text(), word);
        }

        ui->pushButtonShowAnswer->click();
        QCOMPARE(m_view->isAnswerRight(), !swapped);
        QVERIFY(m_view->isResultPending());
        for (ZRInputTextObject* gap : gaps) {
            QCOMPARE(gap->answerState(), int(swapped ? ZRInputTextObject::AnswerWrong
                                                     : ZRInputTextObject::AnswerRight));
        }
        QTest::mouseClick(ui->pushButtonGetNextFileCardAfterMC, Qt::LeftButton);
        QCOMPARE(F::bookedAnswers(stored->id()), QList<bool>({!swapped}));
    }
};

ZR_WEBENGINE_TEST_MAIN(tst_LearnClozeDrag)
#include "tst_learnclozedrag.moc"
