#pragma once
// The toolbar's pictures, drawn rather than shipped as image files: simple shapes that read at
// 20 pixels in any theme.
#include <QIcon>


namespace sonarium {

enum class ToolIcon {
  New, Open, Save, Print, Filters, RemoveFilters, RemoveTrackFilters, PlaylistOnly, AudioOnly,
  SortAcross, AutoHide, Previous, Next, Play, PlayList, SavePlaylist,
};

QIcon MakeToolIcon(ToolIcon icon);

}  // namespace sonarium
