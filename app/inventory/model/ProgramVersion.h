#pragma once
// One version number of a program: up to four numeric parts read from a
// free-form version text, the text itself, and a numeric key by which versions
// are ordered (a greater key is a later version; equal keys are the same one).
#include <string>

class CProgramVersion {
public:
    CProgramVersion() = default;

    // Back to the new state: all parts 0, key 0, empty text.
    void Clear();

    // Stores the text; parses it (and updates the key) when the version has
    // no numbers yet (major, minor and build all 0) or when reparse is set.
    void SetText(const std::wstring& text, bool reparse);
    // Stores the parts and updates the key; the text becomes Format() only
    // while it is empty.
    void SetNumbers(int major, int minor, int build, int revision);

    void Parse();
    void UpdateKey();
    // "major.minor" or "major.minor.build"; the revision never shows, and the
    // text is empty when major, minor and build are all 0.
    std::wstring Format() const;

    std::wstring GetText() const { return m_sText; }
    int GetMajor() const { return m_nMajor; }
    int GetMinor() const { return m_nMinor; }
    int GetBuild() const { return m_nBuild; }
    int GetRevision() const { return m_nRevision; }
    double GetKey() const { return m_dKey; }

private:
    int m_nMajor = 0;
    int m_nMinor = 0;
    int m_nBuild = 0;
    int m_nRevision = 0;
    double m_dKey = 0.0;
    std::wstring m_sText;
};
