#pragma once

#include "ZRServiceTypes.h"

#include <QObject>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QListWidgetItem;
class ZRServerViewHandlers;

namespace Ui {
class ZRServerView;
}

// A developer's window for trying the REST service by hand: it creates a category, a
// lesson under a category, a card under a lesson and a media object under a card on the
// server from the values typed into its fields, asks the REST service to upload the
// content of a downloaded media object again, and switches the accessor service's
// security flag (enciphered bodies) on and off. What the service reports comes back
// through ZRServerViewHandlers and the response line. No part of the program opens it.
//
// The buttons call the REST service's operations by name, with these signatures:
// createCategories(ZRCategoryList), createLessons(ZRLessonList),
// createFilecards(ZRFilecardList), createMediaEntities(ZRMediaList) and
// updateMediaEntityAsOctet(ZRMedia*,qlonglong); a service without one logs the click.
//
// The objects it creates belong to the window and live as long as it does; the REST
// service keeps only guarded references to them while their requests run. The fields'
// texts are fixed texts of the form.
class ZRServerView : public QWidget
{
    Q_OBJECT
public:
    explicit ZRServerView(QWidget* parent = nullptr);
    ~ZRServerView() override;

    Ui::ZRServerView* form() const { return m_pForm.get(); }
    ZRServerViewHandlers* handlers() const { return m_pHandlers.get(); }

public slots:
    void on_pushButtonClose_clicked();
    void on_pushButtonRefreshCats_clicked();
    void on_pushButtonMindorraSecurity_toggled(bool checked);
    void on_pushButtonCreateCatOnline_clicked();
    void on_pushButtonCreateLessonInCat_clicked();
    void on_pushButtonCreateFileCardOnline_clicked();
    void on_pushButtonUploadFCMedia_clicked();
    void on_pushButtonDLFCMedia_clicked();
    void on_pushButtonUpdateFCMediaOctet_clicked();
    void on_pushButtonUpdateFCMediaJSON_clicked();
    void on_listWidgetCategories_itemDoubleClicked(QListWidgetItem* item);
    void on_listWidgetLessons_itemDoubleClicked(QListWidgetItem* item);
    void slotAuthenticationError(ZRServiceAuthenticationCode code, QString message);
    void slotAnotherError(ZRServiceAccessCode code, QString message);

private:
    // Stores the plain data field's Latin-1 bytes in the current media's content value;
    // false, after the error box, when no media was downloaded yet.
    bool storeDataInCurrentMedia();
    template <typename T>
    T* keep(T* object);

    std::unique_ptr<Ui::ZRServerView> m_pForm;
    std::unique_ptr<ZRServerViewHandlers> m_pHandlers;
    std::vector<std::unique_ptr<QObject>> m_created;
};
