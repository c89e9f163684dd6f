/*
 * Passes the grid's double-click and mouse-down signals on to the handlers the query window sets,
 * and drops them while none is set.
 */
#include "mainwindow/query_thumbnails.h"

QueryThumbnails::QueryThumbnails(QWidget* parent) : images::Thumbnails(parent)
{
    connect(this, &Thumbnails::DblClick, this, [this] {
        if (m_onDblClick)
            m_onDblClick();
    });
    connect(this, &Thumbnails::MouseDown, this, [this](int button, int shift, float x, float y) {
        if (m_onMouseDown)
            m_onMouseDown(button, shift, x, y);
    });
}
