/*
 * Copies the texts of one list entry and converts the four program-list fields to UTF-8 on demand,
 * each into its own buffer owned by the object.
 */
#include "inventory/model/ExportData.h"

#include "foundation/XmlText.h"

// The UTF-8 buffers are not copied; the getters rebuild them.
CExportData::CExportData(const CExportData& other)
    : m_sName(other.m_sName)
    , m_sPublisher(other.m_sPublisher)
    , m_sProductCode(other.m_sProductCode)
    , m_sNotes(other.m_sNotes)
    , m_nLocaleId(other.m_nLocaleId)
    , m_sInstalledVersion(other.m_sInstalledVersion)
    , m_sNewestVersion(other.m_sNewestVersion)
    , m_sNewestMinorVersion(other.m_sNewestMinorVersion)
    , m_sDescription(other.m_sDescription)
{
}

CExportData& CExportData::operator=(const CExportData& other)
{
    if (this != &other) {
        m_sName = other.m_sName;
        m_sPublisher = other.m_sPublisher;
        m_sProductCode = other.m_sProductCode;
        m_sNotes = other.m_sNotes;
        m_nLocaleId = other.m_nLocaleId;
        m_sInstalledVersion = other.m_sInstalledVersion;
        m_sNewestVersion = other.m_sNewestVersion;
        m_sNewestMinorVersion = other.m_sNewestMinorVersion;
        m_sDescription = other.m_sDescription;
        // The buffers are emptied here; each getter fills its own again at its next call.
        m_nameUtf8.clear();
        m_publisherUtf8.clear();
        m_productCodeUtf8.clear();
        m_notesUtf8.clear();
    }
    return *this;
}

const char* CExportData::GetNameUtf8()
{
    // Every call converts anew from m_sName, so a changed name shows at once, and the buffer the
    // previous pointer pointed into is overwritten; the other three getters work the same way.
    m_nameUtf8 = XmlAllowedUtf8(m_sName);
    return m_nameUtf8.c_str();
}

const char* CExportData::GetPublisherUtf8()
{
    m_publisherUtf8 = XmlAllowedUtf8(m_sPublisher);
    return m_publisherUtf8.c_str();
}

const char* CExportData::GetProductCodeUtf8()
{
    m_productCodeUtf8 = XmlAllowedUtf8(m_sProductCode);
    return m_productCodeUtf8.c_str();
}

const char* CExportData::GetNotesUtf8()
{
    m_notesUtf8 = XmlAllowedUtf8(m_sNotes);
    return m_notesUtf8.c_str();
}
