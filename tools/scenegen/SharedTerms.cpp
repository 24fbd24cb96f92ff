// Terms the game's code asks for by name, whatever scene shows them.
#include "Generators.h"

namespace scenegen {

// Fills a Terms collection with texts in English, Russian and Arabic that are looked up by key
// rather than declared by one scene's builder. Generate in main.cpp calls it on each fresh Context
// before building scenes, so the builders add their own terms to the same collection. The game
// context's terms then become the three localization tables. Terms keeps them in a std::map, so
// the tables follow key order and moving calls around here changes nothing. Changing a key or text
// does change the tables, and --check then fails until the content is regenerated.
void AddSharedTerms(Terms& t) {
    // Arguments are the key, then English, Russian and Arabic. A scene module may declare the same
    // key again only with identical texts; a conflict in the game context ends the run before any
    // file is written.
    t.Add("escape", "Escape", "Сбежать", "اهرب");
    // Labels any scene's buttons and screens may share.
    t.Add("play", "Play", "Играть", "العب");
    t.Add("settings", "Settings", "Настройки", "الإعدادات");
    t.Add("loading", "Loading...", "Загрузка...", "جارٍ التحميل...");
    // The ads stand-in's overlay (its English texts are also its own fallback).
    t.Add("ads_banner", "SHUT IN  -  can you get out of the house?  Play now",
          "ВЗАПЕРТИ  -  сможешь выбраться из дома?  Играй сейчас",
          "محبوس  -  هل تستطيع الخروج من المنزل؟  العب الآن");
    t.Add("ads_house_title", "SHUT IN", "ВЗАПЕРТИ", "محبوس");
    t.Add("ads_advertisement", "Advertisement", "Реклама", "إعلان");
    t.Add("ads_rewarded_video", "Rewarded video - watch to the end for your reward",
          "Видео с наградой - досмотрите до конца, чтобы получить её",
          "فيديو بمكافأة - شاهده حتى النهاية لتحصل على مكافأتك");
    t.Add("ads_close", "Close", "Закрыть", "إغلاق");
    t.Add("ads_close_no_reward", "Close (no reward)", "Закрыть (без награды)", "إغلاق (بلا مكافأة)");
    // Adjacent literals join into one string, so each piece needs its trailing space, and only the
    // commas separate the languages.
    t.Add("ads_consent_question",
          "Shut In is free thanks to ads. May our ad partners use data from this device to show you ads that suit "
          "you? You can read how we use it in our privacy policy.",
          "«Взаперти» бесплатна благодаря рекламе. Разрешите нашим рекламным партнёрам использовать данные этого "
          "устройства, чтобы показывать подходящую вам рекламу? Как мы их используем, написано в нашей политике "
          "конфиденциальности.",
          "لعبة «محبوس» مجانية بفضل الإعلانات. هل تسمح لشركائنا في الإعلانات باستخدام بيانات هذا الجهاز لعرض "
          "إعلانات تناسبك؟ يمكنك أن تقرأ كيف نستخدمها في سياسة الخصوصية.");
    t.Add("ads_privacy_policy", "Privacy policy", "Политика конфиденциальности", "سياسة الخصوصية");
    t.Add("ads_decline", "No, thanks", "Нет, спасибо", "لا، شكرًا");
    t.Add("ads_accept", "Accept", "Принять", "موافق");
    // The rules text of each difficulty level (DifficultyLevelManager's table).
    t.Add("difficulty_level_info/ghost",
          "Ghost: the monster walks the house but cannot harm you. Explore, learn the house, find the way out. No ads.",
          "Призрак: чудовище бродит по дому, но не может навредить. Исследуйте дом и найдите выход. Без рекламы.",
          "شبح: يتجول الوحش في المنزل لكنه لا يؤذيك. استكشف المنزل وابحث عن المخرج. بلا إعلانات.");
    // The slash is plain text to Terms: the whole string, such as "difficulty_level_info/easy", is
    // one key in a flat map.
    t.Add("difficulty_level_info/easy",
          "Easy: the monster is slow and short-sighted. It still hears every noise you make.",
          "Легко: чудовище медленное и плохо видит. Но оно слышит каждый ваш шум.",
          "سهل: الوحش بطيء وضعيف البصر، لكنه يسمع كل صوت تصدره.");
    t.Add("difficulty_level_info/normal",
          "Normal: the monster walks faster and sees you across a room. Hide when it comes.",
          "Нормально: чудовище ходит быстрее и видит вас через всю комнату. Прячьтесь, когда оно рядом.",
          "عادي: الوحش أسرع ويراك من طرف الغرفة. اختبئ عندما يقترب.");
    t.Add("difficulty_level_info/hard",
          "Hard: the monster is fast and sees far. Every noise brings it running.",
          "Сложно: чудовище быстрое и видит далеко. Любой шум приведёт его к вам.",
          "صعب: الوحش سريع ويرى بعيدًا. كل صوت يجلبه إليك مسرعًا.");
    t.Add("difficulty_level_info/extreme",
          "Extreme: the monster is faster than ever and sees across the house. Only the bravest escape.",
          "Экстрим: чудовище быстрее, чем когда-либо, и видит через весь дом. Сбегают только самые смелые.",
          "متطرف: الوحش أسرع من أي وقت مضى ويرى عبر المنزل كله. لا ينجو إلا الأشجع.");
}

}  // namespace scenegen
