#pragma once
// Lets the main screen decide which way the sign scrolls, as it does for the
// text in the field: mostly Hebrew letters move right, Latin ones move left.
//
//   decideDirection(*vc, true);   // vc->leftToRightLanguage() is now true

#include "mainscreen/ViewController.h"

inline void decideDirection(lumino::ViewController& vc, bool movingRight)
{
    vc.TBDisplayed->setText(movingRight ? QStringLiteral("שלום") : QStringLiteral("Hello"));
    vc.setDirection();
}
