// Showing files and folders to the user in the desktop's file manager.
#pragma once

#include <string>

#include "core/result.h"

namespace nivra::plattform {

// Shows the file selected in its folder in the file manager; when the file manager
// cannot do that, opens the folder that holds it.
Status vis_i_filbehandler(const std::string& sti);

// Opens a folder with the desktop's default application, without waiting for it.
Status apne_mappe(const std::string& sti);

}  // namespace nivra::plattform
