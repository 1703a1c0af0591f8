#pragma once
// The one rule for text in every XML document the program writes: service
// requests, program-list files and the HTML views' documents. XML 1.0 allows
// no control character other than tab, line feed and carriage return, neither
// U+FFFE nor U+FFFF, and no surrogate half without its partner; one of them
// makes a strict reader (the service, MSXML, another program importing a
// list) refuse the whole document, so they are dropped, everything else kept.
#include <string>

std::wstring XmlAllowedText(const std::wstring& text);
// UTF-8 of XmlAllowedText, for documents written as UTF-8.
std::string XmlAllowedUtf8(const std::wstring& text);
