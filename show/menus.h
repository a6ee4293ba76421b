// The menu tree of the slide show.
#pragma once

void ResetMenuState();
// The top menu; returns when the user leaves it.
void TopMenu();
