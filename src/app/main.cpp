#include "app/OrvelApp.h"

wxIMPLEMENT_APP(OrvelApp);
