#pragma once
// The form of TFormMarcaFalta, kept inside the editor folder.
#include "ui_tformmarcafalta.h"
