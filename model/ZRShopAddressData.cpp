#include "ZRShopAddressData.h"

#include "ZREnumMapping.h"

ZRShopAddressData::ZRShopAddressData(QObject* parent) : ZRBusinessLogicObject(parent) {}

ZRShopAddressData::ZRShopAddressData(const ZRShopAddressData& other)
    : ZRBusinessLogicObject(nullptr)
{
    copyFrom(other);
}

ZRShopAddressData& ZRShopAddressData::operator=(const ZRShopAddressData& other)
{
    if (this != &other) {
        copyFrom(other);
    }
    return *this;
}

void ZRShopAddressData::copyFrom(const ZRShopAddressData& other)
{
    m_firstname = other.m_firstname;
    m_lastname = other.m_lastname;
    m_city = other.m_city;
    m_street = other.m_street;
    m_postcode = other.m_postcode;
    m_country = other.m_country;
    m_countryID = other.m_countryID;
    m_region = other.m_region;
    m_regionID = other.m_regionID;
    m_telephone = other.m_telephone;
    m_mode = other.m_mode;
    m_company = other.m_company;
    m_middlename = other.m_middlename;
    m_fax = other.m_fax;
    m_housenumber = other.m_housenumber;
    m_addressID = other.m_addressID;
}

QString ZRShopAddressData::mode() const
{
    return ZREnumMapping::instance().addressTypeName(m_mode);
}

void ZRShopAddressData::setMode(const QString& name)
{
    m_mode = ZREnumMapping::instance().addressTypeValue(name);
}

void ZRShopAddressData::clear()
{
    m_firstname.clear();
    m_lastname.clear();
    m_city.clear();
    m_street.clear();
    m_postcode.clear();
    m_countryID.clear();
    m_region.clear();
    m_regionID.clear();
    m_telephone.clear();
    m_mode = 0;
    m_company.clear();
    m_middlename.clear();
    m_fax.clear();
    m_addressID = 0;
}
