/*
 * Parses the process command line and starts the editor only when IsComplete holds. Open needs a
 * key; export and import also need a file.
 */
#include "QlbRO64App.h"

#include "RegistryEditor.h"

bool CQlbRO64App::InitInstance()
{
    m_cmdInfo.Parse();
    if (!IsComplete(m_cmdInfo))
        return false;
    return StartRegistryEditor(m_cmdInfo.GetKey(), m_cmdInfo.GetFile(), m_cmdInfo.m_nMode);
}

bool CQlbRO64App::IsComplete(const CCmdLineInfo& info)
{
    if (!info.m_bValid || info.m_nMode == MODE_NONE || info.m_sKey.empty())
        return false;
    if ((info.m_nMode == MODE_EXPORT || info.m_nMode == MODE_IMPORT) && info.m_sFile.empty())
        return false;
    return true;
}
