#pragma once

#include <QIcon>
#include <QString>

class QLabel;

namespace arbalon {

// The program's icon, shipped beside the executable.
inline constexpr const char* ProgramIconFileName = "arbalon.png";

// The file of that name in the current directory, else the one beside the
// executable; empty when neither exists.
QString FindPictureFile(const QString& fileName);

// Plays the animated picture in `view`, looping, at the picture's own size.
// A missing or unreadable picture leaves the view empty and says nothing.
// Returns whether a picture is playing.
bool LoadAnimatedPicture(QLabel* view, const QString& fileName);

// The program's icon: the shipped picture, or, when it is missing, the same
// crossbow drawn here, so the notification area never gets an empty icon.
QIcon ProgramIcon();

}  // namespace arbalon
