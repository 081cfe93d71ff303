#pragma once

#include "ZRBusinessLogicObject.h"

// The postal address of a cloud account.
class ZRShopAddressData : public ZRBusinessLogicObject
{
    Q_OBJECT
    Q_PROPERTY(QString firstname READ firstname WRITE setFirstname)
    Q_PROPERTY(QString lastname READ lastname WRITE setLastname)
    Q_PROPERTY(QString city READ city WRITE setCity)
    Q_PROPERTY(QString street READ street WRITE setStreet)
    Q_PROPERTY(QString postcode READ postcode WRITE setPostcode)
    Q_PROPERTY(QString country READ country WRITE setCountry)
    Q_PROPERTY(QString status READ status WRITE setStatus)
    Q_PROPERTY(qlonglong lastModified READ lastModified WRITE setLastModified)
    Q_PROPERTY(QString countryID READ countryID WRITE setCountryID)
    Q_PROPERTY(QString region READ region WRITE setRegion)
    Q_PROPERTY(QString regionID READ regionID WRITE setRegionID)
    Q_PROPERTY(QString telephone READ telephone WRITE setTelephone)
    Q_PROPERTY(QString mode READ mode WRITE setMode)
    Q_PROPERTY(QString company READ company WRITE setCompany)
    Q_PROPERTY(QString middlename READ middlename WRITE setMiddlename)
    Q_PROPERTY(QString fax READ fax WRITE setFax)
    Q_PROPERTY(QString housenumber READ housenumber WRITE setHousenumber)

public:
    explicit ZRShopAddressData(QObject* parent = nullptr);
    // A parentless copy through copyFrom.
    ZRShopAddressData(const ZRShopAddressData& other);
    // Takes what copyFrom takes; the base fields stay.
    ZRShopAddressData& operator=(const ZRShopAddressData& other);
    // Takes the texts, the address type and the address id; not the base fields.
    void copyFrom(const ZRShopAddressData& other);

    QString firstname() const { return m_firstname; }
    void setFirstname(const QString& v) { m_firstname = v; }
    QString lastname() const { return m_lastname; }
    void setLastname(const QString& v) { m_lastname = v; }
    QString city() const { return m_city; }
    void setCity(const QString& v) { m_city = v; }
    QString street() const { return m_street; }
    void setStreet(const QString& v) { m_street = v; }
    QString postcode() const { return m_postcode; }
    void setPostcode(const QString& v) { m_postcode = v; }
    QString country() const { return m_country; }
    void setCountry(const QString& v) { m_country = v; }
    QString countryID() const { return m_countryID; }
    void setCountryID(const QString& v) { m_countryID = v; }
    QString region() const { return m_region; }
    void setRegion(const QString& v) { m_region = v; }
    QString regionID() const { return m_regionID; }
    void setRegionID(const QString& v) { m_regionID = v; }
    QString telephone() const { return m_telephone; }
    void setTelephone(const QString& v) { m_telephone = v; }
    // The address type name ("BILLING", "SHIPPING"); an unknown name gives 0.
    QString mode() const;
    void setMode(const QString& name);
    int modeValue() const { return m_mode; }
    void setModeValue(int mode) { m_mode = mode; }
    QString company() const { return m_company; }
    void setCompany(const QString& v) { m_company = v; }
    QString middlename() const { return m_middlename; }
    void setMiddlename(const QString& v) { m_middlename = v; }
    QString fax() const { return m_fax; }
    void setFax(const QString& v) { m_fax = v; }
    QString housenumber() const { return m_housenumber; }
    void setHousenumber(const QString& v) { m_housenumber = v; }
    qint64 addressID() const { return m_addressID; }
    void setAddressID(qint64 id) { m_addressID = id; }

    // Empties every text except country and house number; type and id to 0.
    void clear() override;

private:
    QString m_firstname;
    QString m_lastname;
    QString m_city;
    QString m_street;
    QString m_postcode;
    QString m_country;
    QString m_countryID;
    QString m_region;
    QString m_regionID;
    QString m_telephone;
    int m_mode = 0;
    QString m_company;
    QString m_middlename;
    QString m_fax;
    QString m_housenumber;
    qint64 m_addressID = 0;
};
