// A field's editor control on a real window: the names CreateCtrl finds or makes, the
// control classes per field type, and the control's events turned into the field's own,
// with the module told of list edits.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QWidget>

#include "contract/module_interface.h"
#include "editing/editor_control.h"
#include "editing/field.h"
#include "registry/record_services.h"
#include "registry/module_registry.h"
#include "widgets/fieldcontrols/editor_controls.h"
#include "widgets/fieldcontrols/user_text.h"

namespace {

// A control that raises the field's events by hand; its names use free letter case.
class EventControl : public QWidget, public EditorControl
{
    Q_OBJECT
    Q_INTERFACES(EditorControl)

public:
    using QWidget::QWidget;
    // The field binds itself through setClParent and lets go through releaseClParent; ClParent
    // reports the current binder, which AFieldNoLongerAnswersAControlThatASecondFieldTook changes.
    void setClParent(Cl_Edition* field) override { m_field = field; }
    void releaseClParent() override { m_field = nullptr; }
    Cl_Edition* ClParent() const override { return m_field; }
    void Refresh() override {}

signals:
    // The lower-case click and the upper-case EDIT let the tests check that the field connects to
    // these signals whatever their letter case.
    void click();
    void Refreshed();
    void EDIT(qint16& ModeEdit, bool& Cancel);
    void Change(bool cancel);
    // KeyDown is raised in TheControlsEventsBecomeTheFieldsWhateverTheirCase but adds nothing to
    // the events that test records.
    void KeyDown(int& key, Qt::KeyboardModifiers shift);

private:
    Cl_Edition* m_field = nullptr;
};

// A module that keeps the events it is sent and answers a set decision.
class FakeModule : public cxAddin
{
public:
    // Records each event name with its argument and returns the set answer; true comes back to the
    // control as a cancel.
    bool RaiseEvents(const QString& sEvent, Variant& sArguments) override
    {
        events << sEvent;
        arguments << sArguments;
        return answer;
    }
    QStringList events;
    QList<Variant> arguments;
    bool answer = false;
};

// Files one module, "Herbiers", for the test.
class ModuleSlot
{
public:
    // Saves the module table, installs only the fake module under the name "Herbiers" and rebuilds
    // the lookup; the destructor restores the saved table and rebuilds again, so other tests see
    // the modules as they were.
    ModuleSlot() : module(std::make_shared<FakeModule>())
    {
        m_saved = TabAddins;
        AddinInfo info;
        info.NomModule = QStringLiteral("Herbiers");
        info.Addin = module;
        TabAddins = {info};
        RebuildColAddin();
    }
    ~ModuleSlot()
    {
        TabAddins = m_saved;
        RebuildColAddin();
    }
    std::shared_ptr<FakeModule> module;

private:
    std::vector<AddinInfo> m_saved;
};

// The factory files EventControl under "Phyllar.Listes", the class that
// EachTypeGetsTheControlOfItsClass expects for ct_lscheck and ct_lsitems; the factory and the
// registry's record services stay installed for the fixture's life.
class ControlsTest : public ::testing::Test
{
protected:
    ControlsTest()
    {
        factory.Register(QStringLiteral("Phyllar.Listes"), [](QWidget* parent) { return new EventControl(parent); });
    }
    EditorControlFactory factory;
    services::Installed<editing::ControlFactory> installed{&factory};
    // The registry's services carry the field's events to its module.
    registry::RegistryRecordServices records;
    services::Installed<editing::RecordServices> recordsInstalled{&records};
    QWidget form;
};

// A blank name makes CreateCtrl take the first "Ctrl" name that no direct child of the window
// holds: Ctrl0 and Ctrl1 are taken and Ctrl2 is held only by a grandchild, so the control gets
// Ctrl2 and the name is written back.
TEST_F(ControlsTest, AnEmptyNameTakesTheFirstFreeGeneratedName)
{
    (new QWidget(&form))->setObjectName(QStringLiteral("Ctrl0"));
    (new QWidget(&form))->setObjectName(QStringLiteral("Ctrl1"));
    // A grandchild does not hold a name of the window.
    (new QWidget(form.findChild<QWidget*>(QStringLiteral("Ctrl1"))))->setObjectName(QStringLiteral("Ctrl2"));
    Cl_Edition field;
    field.setCtype(ct_texte);
    int created = 0;
    QObject::connect(&field, &Cl_Edition::CtrlCreated, [&] { ++created; });
    // Two spaces count as an empty name.
    QString name = QStringLiteral("  ");
    field.CreateCtrl(&form, name);
    EXPECT_EQ(name, QStringLiteral("Ctrl2"));
    auto* control = qobject_cast<UserText*>(field.Control());
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->parentWidget(), &form);
    EXPECT_EQ(control->objectName(), QStringLiteral("Ctrl2"));
    EXPECT_EQ(control->ClParent(), &field);
    EXPECT_EQ(created, 1);
}

// An existing child of the same name is bound even though ct_lsitems would make an EventControl,
// and no second child is made.
TEST_F(ControlsTest, AControlOfTheNameIsBoundWhateverItsKind)
{
    auto* text = new UserText(&form);
    text->setObjectName(QStringLiteral("QCtrl_12"));
    Cl_Edition field;
    field.setCtype(ct_lsitems);
    QString name = QStringLiteral("QCtrl_12");
    field.CreateCtrl(&form, name);
    EXPECT_EQ(field.Control(), text);
    EXPECT_EQ(text->ClParent(), &field);
    EXPECT_EQ(form.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
}

// Each field type gets the control class its case names; 10, 16 and 99 are among the values that
// get UserText.
TEST_F(ControlsTest, EachTypeGetsTheControlOfItsClass)
{
    struct Case
    {
        qint32 ctype;
        const char* kind;
    };
    const Case cases[] = {
        {ct_label, "UserText"}, {ct_texte, "UserText"},      {ct_textRTF, "UserText"},
        {10, "UserText"},       {16, "UserText"},            {99, "UserText"},
        {ct_lscheck, "EventControl"}, {ct_lsitems, "EventControl"},
        {ct_lsliens, "Liens"}, {ct_lsbotanistes, "Botaniste"}, {ct_lslocalites, "Localites"},
        {ct_lstaxons, "Taxons"},
    };
    for (const Case& c : cases) {
        Cl_Edition field;
        field.setCtype(TypeChamp(c.ctype));
        // Each case uses its own name, so every case makes a new control instead of binding the
        // one an earlier case made.
        QString name = QStringLiteral("QCtrl_") + QString::number(c.ctype);
        int created = 0;
        QObject::connect(&field, &Cl_Edition::CtrlCreated, [&] { ++created; });
        field.CreateCtrl(&form, name);
        EXPECT_EQ(created, 1) << c.ctype;
        ASSERT_NE(field.Control(), nullptr) << c.ctype;
        EXPECT_STREQ(field.Control()->metaObject()->className(), c.kind) << c.ctype;
    }
    // A class nobody filed makes no control.
    EXPECT_EQ(factory.NewControl(QStringLiteral("Phyllar.Carte"), &form, QStringLiteral("QCtrl_map")), nullptr);
}

// The field is a ct_lsitems list named "Liste" under the module "Herbiers", so its control is an
// EventControl; each field event is recorded by name, and veto is ORed into the cancel of Edit,
// Add and Delete.
class EventsTest : public ControlsTest
{
protected:
    EventsTest()
    {
        field.setCtype(ct_lsitems);
        field.setNomModule(QStringLiteral("Herbiers"));
        QString name = QStringLiteral("Liste");
        field.CreateCtrl(&form, name);
        control = qobject_cast<EventControl*>(field.Control());
        QObject::connect(&field, &Cl_Edition::Click, [this] { seen << QStringLiteral("Click"); });
        QObject::connect(&field, &Cl_Edition::Refreshed, [this] { seen << QStringLiteral("Refresh"); });
        QObject::connect(&field, &Cl_Edition::Edit, [this](bool& c) { seen << QStringLiteral("Edit"); c = c || veto; });
        QObject::connect(&field, &Cl_Edition::Add, [this](bool& c) { seen << QStringLiteral("Add"); c = c || veto; });
        QObject::connect(&field, &Cl_Edition::Delete, [this](bool& c) { seen << QStringLiteral("Delete"); c = c || veto; });
        QObject::connect(&field, &Cl_Edition::Change, [this](bool& c) {
            seen << QStringLiteral("Change");
            c = true; // not written back to the control
        });
    }
    // Emits EDIT with the mode and the cancel by reference, and returns the cancel as the field
    // and the module left it.
    bool edit(qint16 mode, bool cancel = false)
    {
        emit control->EDIT(mode, cancel);
        return cancel;
    }

    ModuleSlot modules;
    Cl_Edition field;
    EventControl* control = nullptr;
    QStringList seen;
    bool veto = false;
};

// click, Refreshed and Change arrive as the field's Click, Refresh and Change, in that order, and
// none of them reaches the module.
TEST_F(EventsTest, TheControlsEventsBecomeTheFieldsWhateverTheirCase)
{
    ASSERT_NE(control, nullptr);
    emit control->click();
    emit control->Refreshed();
    emit control->Change(false);
    int key = Qt::Key_A;
    emit control->KeyDown(key, Qt::NoModifier);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Click"), QStringLiteral("Refresh"), QStringLiteral("Change")}));
    EXPECT_TRUE(modules.module->events.isEmpty());
}

TEST_F(EventsTest, AnEditModeOtherThanAddOrDeleteIsAnEdit)
{
    struct Case
    {
        qint16 mode;
        const char* event;
        const char* module;
    };
    // Modes 0 and 2 give Edit and EDIT_ITEM, 1 gives Add and ADD_ITEM, and -1 gives Delete and
    // DELETE_ITEM; no case is cancelled while the module answers false.
    const Case cases[] = {{0, "Edit", "EDIT_ITEM"}, {2, "Edit", "EDIT_ITEM"}, {1, "Add", "ADD_ITEM"}, {-1, "Delete", "DELETE_ITEM"}};
    for (const Case& c : cases) {
        seen.clear();
        modules.module->events.clear();
        EXPECT_FALSE(edit(c.mode)) << c.mode;
        EXPECT_EQ(seen, QStringList{QString::fromUtf8(c.event)}) << c.mode;
        EXPECT_EQ(modules.module->events, QStringList{QString::fromUtf8(c.module)}) << c.mode;
    }
    // The module's refusal comes back to the control.
    modules.module->answer = true;
    EXPECT_TRUE(edit(2));
}

// The module gets a list for an addition whose second item is the field, and the field's
// ChpEdition record for an edit.
TEST_F(EventsTest, TheModuleHearsOfAnAdditionWithTheFieldAndOfAnEditWithItsRecord)
{
    edit(1);
    edit(0);
    ASSERT_EQ(modules.module->arguments.size(), 2);
    const QVariantList add = modules.module->arguments[0].toQVariant().toList();
    ASSERT_EQ(add.size(), 2);
    EXPECT_EQ(add[1].value<QObject*>(), &field);
    EXPECT_EQ(modules.module->arguments[1].toQVariant().value<std::shared_ptr<ChampEdition>>(), field.ChpEdition());
}

// A veto in the Add handler keeps the module from being called and comes back to the control as a
// cancel.
TEST_F(EventsTest, ACancelledAddSendsNothingAndTheControlReadsCancel)
{
    veto = true;
    EXPECT_TRUE(edit(1));
    EXPECT_EQ(seen, QStringList{QStringLiteral("Add")});
    EXPECT_TRUE(modules.module->events.isEmpty());
}

// With a module name that is not filed, the field's events still run and the control's own cancel
// passes through unchanged, false as false and true as true.
TEST_F(EventsTest, WithoutAModuleTheControlKeepsItsOwnCancel)
{
    field.setNomModule(QStringLiteral("Absent"));
    EXPECT_FALSE(edit(1, false));
    EXPECT_TRUE(edit(0, true));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Add"), QStringLiteral("Edit")}));
}

// A second field that binds the same control by name takes its events: the first field records
// nothing, the second counts the click, and the addition reaches no module because the second
// field names none.
TEST_F(EventsTest, AFieldNoLongerAnswersAControlThatASecondFieldTook)
{
    Cl_Edition second;
    second.setCtype(ct_lsitems);
    int secondClicks = 0;
    QObject::connect(&second, &Cl_Edition::Click, [&] { ++secondClicks; });
    QString name = QStringLiteral("Liste");
    second.CreateCtrl(&form, name);
    EXPECT_EQ(second.Control(), control);
    emit control->click();
    EXPECT_FALSE(edit(1));
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_EQ(secondClicks, 1);
    EXPECT_TRUE(modules.module->events.isEmpty());
}

} // namespace

#include "editor_controls_test.moc"
