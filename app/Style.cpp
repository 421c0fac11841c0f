/*
 * Switches the application to Qt's Fusion style and then gives it a fixed dark palette. If the
 * style cannot be created, the function leaves before it has changed anything, so the previous
 * look stays whole.
 */
#include "app/Style.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

bool ApplyCharcoalDarkSlate(QApplication &app)
{
    // The factory returns null for a style name it does not know.
    QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    if (!fusion)
        return false;
    // The application takes ownership of the style object, so nothing here deletes it.
    app.setStyle(fusion);

    const QColor charcoal(0x2B, 0x2F, 0x36);
    const QColor slate(0x3A, 0x41, 0x4B);
    const QColor deep(0x1F, 0x22, 0x27);
    const QColor text(0xE6, 0xE9, 0xEE);
    const QColor muted(0x80, 0x88, 0x93);
    const QColor highlight(0x4A, 0x90, 0xD9);

    QPalette p;
    p.setColor(QPalette::Window, charcoal);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, deep);
    p.setColor(QPalette::AlternateBase, slate);
    p.setColor(QPalette::ToolTipBase, slate);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, muted);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, slate);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, QColor(0xFF, 0x6B, 0x6B));
    p.setColor(QPalette::Light, QColor(0x4C, 0x55, 0x61));
    p.setColor(QPalette::Midlight, QColor(0x43, 0x4A, 0x55));
    p.setColor(QPalette::Mid, QColor(0x30, 0x35, 0x3C));
    p.setColor(QPalette::Dark, QColor(0x1A, 0x1D, 0x21));
    p.setColor(QPalette::Shadow, QColor(0x10, 0x12, 0x14));
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x6F, 0xB1, 0xF0));
    p.setColor(QPalette::LinkVisited, QColor(0xA9, 0x8B, 0xE0));
    // The calls above name no colour group and so set the role for active, inactive and disabled
    // alike. This loop has to follow them, or they would overwrite the muted text of disabled
    // widgets.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, muted);
    app.setPalette(p);
    return true;
}
