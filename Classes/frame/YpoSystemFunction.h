#pragma once
// What scenes ask of the host program. Made on the stack for one call and
// dropped; it holds nothing and forwards to SystemFunctionManager.
//     YpoSystemFunction().showMoreGame();

// Kind of news pop-up; the game asks for the first and the host ignores it.
enum NewsBlastMode {
    NewsBlastModeDefault = 0,
};

class YpoSystemFunction {
public:
    virtual ~YpoSystemFunction() = default;

    // The host's more-games page over the game.
    virtual void showMoreGame();
    // The host's news pop-up.
    virtual void showNewsBlast(NewsBlastMode mode);
};
