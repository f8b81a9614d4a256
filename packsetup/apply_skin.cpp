// ApplySkin: writes the built-in skin beside the program and has the skin
// engine draw with it.
#include <string>

#include "forms.h"
#include "handlers.h"
#include "res/resource.h"
#include "resources.h"
#include "skin/skin.h"

void ApplySkin()
{
    forms::Path path = forms::runDirectory().join("皮肤.skn");
    res::Bytes skinFile = res::rcdata(kSkinAsset);
    forms::writeFile(path, skinFile.data, skinFile.size);
    skin::load(path);
}
