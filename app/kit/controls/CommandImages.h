#pragma once
// Where the pictures of commands come from for the surfaces that show a
// command by itself (the quick access toolbar, the customise sheet's lists):
// an image list the caller keeps alive and the index of each command's image
// in it. Without a list, or for a command without an image (index < 0), a
// surface shows the command's caption instead.
#include <windows.h>
#include <commctrl.h>

#include <functional>

namespace kit {

struct CommandImages {
    HIMAGELIST list = nullptr;
    std::function<int(UINT command)> indexOf;

    int IndexOf(UINT command) const { return list != nullptr && indexOf ? indexOf(command) : -1; }
};

} // namespace kit
