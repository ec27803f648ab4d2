#pragma once

#include <QScrollArea>

class AppModel;
class QScrollArea;

// The catalogue: a category strip, a banner (the AI connection while it is not made, else the
// Mind Break), the top picks, four shelves of cards that scroll sideways, a box for ideas and
// the footer. Children: "category-<title>" (and "category-All"), "aiConnectBanner" or
// "featuredBanner", "topPicks", "shelf-<title>" with "shelfScroll", "ideaBox".
class FeaturesPage final : public QScrollArea
{
    Q_OBJECT

public:
    explicit FeaturesPage(AppModel &model, QWidget *parent = nullptr);

    // The selected shelf's title; empty for all.
    QString category() const { return m_category; }
    void setCategory(const QString &category);
    bool showsAIBanner() const { return m_showsAIBanner; }

private:
    QWidget *topPicks();
    QWidget *featuredBanner();
    QWidget *shelf(int index);
    void refresh();

    AppModel &m_model;
    bool m_showsAIBanner = false;
    QString m_category;
    QWidget *m_banner = nullptr;
    QWidget *m_picks = nullptr;
    QList<QWidget *> m_shelves;
    QList<QWidget *> m_pills;
};
