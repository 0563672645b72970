// SPDX-License-Identifier: MIT
// Gives menu items their pictures from the settings of the window's
// menu-bitmap component, kept as dynamic properties of a hidden widget:
// "bmpcount", and for each n "bmp:n" (picture), "mask:n" (transparent
// colour) and "key:n" ("#" and the menu item's name); "font" is the menu
// font.
#pragma once

#include <QPixmap>

class QColor;
class QString;
class QWidget;

class MenuPictures {
public:
    // Returns how many menu items received a picture.
    static int apply(const QWidget& settings, QWidget& window);
    // The picture with every pixel of the transparent colour left undrawn.
    static QPixmap load(const QString& file, const QColor& transparent);
};
