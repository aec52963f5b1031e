#pragma once
// The pictures of the job screens ("zhidiankehu_btn@3x", the stars and faces, the empty-list
// picture) and those they share with the home screen ("fanhui_btn@3x", "wancheng_icon@3x"):
// the resources are made known on the first call.

namespace jobs {

void loadJobImages();

}  // namespace jobs
