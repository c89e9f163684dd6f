/*
 * Adapts the thumbnail grid to the query window's view interface. Each interface call goes
 * straight to the grid's own method of the same meaning. The two event handlers are stored here
 * and called by the signal connections made in the constructor.
 */
#pragma once

// The thumbnail grid as the query window's picture view: the images control answering
// the view the query window asks for, made by the factory the program installs.

#include "images/controls/thumbnails.h"
#include "query/window/query_window_services.h"

class QueryThumbnails : public images::Thumbnails, public querywindow::ThumbnailView
{
public:
    explicit QueryThumbnails(QWidget* parent);

    // The grid is itself the widget, so the view hands back this object rather than a child of it.
    QWidget* widget() override { return this; }
    void setSQL(const QString& sql) override { Thumbnails::setSQL(sql); }
    QString NomModule() const override { return Thumbnails::NomModule(); }
    void setNomModule(const QString& module) override { Thumbnails::setNomModule(module); }
    void setShowIDPicture(bool show) override { Thumbnails::setShowIDPicture(show); }
    void setShowNamePicture(bool show) override { Thumbnails::setShowNamePicture(show); }
    int Colonnes() const override { return Thumbnails::Colonnes(); }
    void setColonnes(int count) override { Thumbnails::setColonnes(count); }
    int Lignes() const override { return Thumbnails::Lignes(); }
    void setLignes(int count) override { Thumbnails::setLignes(count); }
    void setBackGroundColor(quint32 colour) override { Thumbnails::setBackGroundColor(colour); }
    void Refresh() override { Thumbnails::Refresh(); }
    QString SelectedItems() const override { return Thumbnails::SelectedItems(); }
    QString SelectedlsFiles() const override { return Thumbnails::SelectedlsFiles(); }
    QString SelectedFile() const override { return Thumbnails::SelectedFile(); }
    void SelectAll() override { Thumbnails::SelectAll(); }
    void RefreshSelectedItems() override { Thumbnails::RefreshSelectedItems(); }
    QImage SelPicture() const override { return Thumbnails::SelPicture(); }
    // A new handler takes effect on the next signal; an empty function makes that signal do
    // nothing.
    void setOnDblClick(std::function<void()> handler) override { m_onDblClick = std::move(handler); }
    void setOnMouseDown(std::function<void(int button, int shift, float x, float y)> handler) override
    {
        m_onMouseDown = std::move(handler);
    }

private:
    // Empty until the query window sets it; each signal tests it before calling.
    std::function<void()> m_onDblClick;
    std::function<void(int, int, float, float)> m_onMouseDown;
};

class QueryThumbnailsFactory : public querywindow::ThumbnailViewFactory
{
public:
    // Each call makes a new grid with the given parent and hands it back as the interface.
    querywindow::ThumbnailView* NewThumbnailView(QWidget* parent) override { return new QueryThumbnails(parent); }
};
