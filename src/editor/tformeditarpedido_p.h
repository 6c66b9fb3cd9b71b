#pragma once
// The form of TFormEditarPedido, kept inside the editor folder.
#include "ui_tformeditarpedido.h"
