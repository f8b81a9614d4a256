// Resource ids of packsetup's built-in assets.
#pragma once

const int kWindowIconGroup = 129;     // WindowIcon, also the executable's icon
const int kBackgroundPicture = 301;   // RCDATA: the JPEG file
const int kSkinAsset = 302;           // RCDATA: the skin file
