// The widget library has no views yet; this keeps the target buildable.
namespace ombrel_ui_detail { int placeholder = 0; }
